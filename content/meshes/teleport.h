// The layout of the teleport's picture, which the gate's mesh and the
// picture's painter share: the funnel takes v 0 (centre) to 0.75 (rim), u
// once round; the ring and pylons take the band v 0.78 to 1, kept a texel
// inside it so that no read there blends with the funnel's heart across the
// picture's wrap; the halo is marked by v = 0.77 (the gap between), u once
// round.
#pragma once

inline constexpr float TELEPORT_V_DISC = 0.75f, TELEPORT_V_HALO = 0.77f;
inline constexpr float TELEPORT_V_FRAME0 = 0.78f + 1.0f / 512, TELEPORT_V_FRAME1 = 1.0f - 1.0f / 512;
