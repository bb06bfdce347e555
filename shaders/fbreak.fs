#version 110
// The finished frame breaks like a pane of glass struck beside the monster.
// "texture" holds the copy of the frame. The pane splits like a spider's web:
// straight radial cracks from the point of impact, crossed by straight
// chords between them, the shards growing outwards. The radial cracks run
// out as "radius1" grows and the chords follow behind; a cracked shard tilts
// a little and catches the light. As "radius2" grows the shards tip back and
// fall away into the dark behind, the inner ones first. With both radii at or
// below 0 the frame shows exactly as drawn.
//
// The software rasterizer runs every pixel through every instruction, both
// sides of each branch included, so the cost is the instruction count: the
// shard is found with no search (the two radial cracks about the pixel's
// angle, then its sector's chords in closed form), the fall is worked in the
// shard's own coordinates, the hashes are arithmetic, and the dither is
// worked from q, which here costs less than from gl_FragCoord.

uniform sampler2D texture;
uniform float radius1;
uniform float radius2;

const float SECTORS = 17.0;
const float TO_SECTORS = SECTORS / 6.2831853;  // radians to sectors
const vec2 IMPACT = vec2(0.68, 0.48);          // beside the monster, in frame coordinates
const vec2 ASPECT = vec2(1.3333333, 1.0);
const vec3 VOID = vec3(0.015, 0.017, 0.024);
const float RING_SCALE = 16.0;                 // chords per unit of sqrt(distance), at least
const float RING_START = 0.2;                  // the chords are evenly spaced in sqrt(distance + RING_START^2)

// The radial crack k: jittered by up to 0.45 of a sector, the same again
// SECTORS cracks on (k squared, times 5/17, then moves by whole numbers).
float crack(float k)
{
    return k + 0.9 * fract(k * k * (5.0 / 17.0) + 0.53) - 0.45;
}

// The angle of q in sectors, 0 to SECTORS, to about 4e-3 radians; monotonic,
// so a crack at a fixed angle is a straight ray.
float sector_of(vec2 q)
{
    vec2 a = abs(q);
    float t = min(a.x, a.y) / max(a.x, a.y);
    float s = t * (0.125 * SECTORS - 0.273 * TO_SECTORS * (t - 1.0));  // atan, in sectors
    s = a.y > a.x ? 0.25 * SECTORS - s : s;
    s = q.x < 0.0 ? 0.5 * SECTORS - s : s;
    return q.y < 0.0 ? 0.5 * SECTORS - s : 0.5 * SECTORS + s;
}

void main()
{
    // The quad reaches a little past the top and bottom of the view: map its
    // coordinates onto the frame, which covers the view exactly.
    vec2 st = gl_TexCoord[0].st;
    vec2 frame_uv = vec2(st.x, (st.y - 0.5) * 1.0392305 + 0.5);
    vec2 q = (frame_uv - IMPACT) * ASPECT;
    // q is affine in the window with square pixels: one derivative gives the pixel.
    float pixel = dFdx(q.x);
    float r2 = dot(q, q);
    float r = sqrt(r2);

    // The sector: between the radial crack nearest the pixel's angle and
    // the one beyond it on the pixel's side.
    float u = sector_of(q);
    float k = floor(u + 0.5);
    float b = crack(k);
    bool left = u < b;
    float lo = left ? crack(k - 1.0) : b;
    float hi = left ? b : crack(k + 1.0);
    float m = left ? k - 1.0 : k;
    float width = hi - lo;
    float mid = lo + 0.5 * width;

    // The ring: each sector's chords at their own spacing and phase, along
    // the sector's middle so that they are straight.
    float hs = fract((lo - m) * 23.7 + 0.5);
    float scale = RING_SCALE + 4.0 * hs;
    float du = (u - mid) * (1.0 / TO_SECTORS);
    float a = r - 0.5 * r * du * du;
    float root = sqrt(a + RING_START * RING_START);
    float w = scale * root + hs;
    float j = floor(w);
    float ri = (j - hs) / scale;
    float inner = max(ri * ri - RING_START * RING_START, 0.0);
    float h = fract((j + 11.3) * (hs * 37.1 + j * 0.618));
    vec2 lean = fract(h * vec2(71.0, 193.0)) - 0.5;
    float cracked = clamp((radius1 - inner) * 20.0, 0.0, 1.0);

    // Falling: the shard tips back on its outer chord into the hole the
    // inner ones left, so it shortens towards that chord and narrows a
    // little. Worked in the shard's own coordinates (sectors across, chords
    // outwards), where its sides are straight; a pixel whose source lies
    // outside the shard shows the dark.
    float fall = clamp((radius2 - 0.9 * inner - 0.06 * h) * 4.5454545, 0.0, 1.0);
    fall *= fall;
    vec2 squash = 1.0 - fall * vec2(0.35, 0.97);
    vec2 pivot = vec2(mid, j + 1.0);
    vec2 cell = pivot + (vec2(u, w) - pivot) / squash;   // the source, in the shard's coordinates
    vec2 off = (cell - pivot) / vec2(width, 1.0);        // -0.5 to 0.5 across, -1 to 0 outwards
    bool inside = abs(off.x) < 0.5 && off.y > -1.0;
    float gone = fall >= 1.0 || (fall > 0.0 && !inside) ? 1.0 : 0.0;
    // The source on screen: a sector is r / TO_SECTORS across, a chord 2 root / scale deep.
    float across = r * (1.0 / TO_SECTORS);
    float deep = 2.0 * root / scale;
    vec2 n = q / max(r, 1e-6);
    vec2 shift = (cell - vec2(u, w)) * vec2(across, deep);
    vec2 source = q + vec2(-n.y, n.x) * shift.x + n * shift.y;

    // The cracks: thin bright lines, the radial ones where the front has
    // passed, the chords a little behind it.
    float radial = r < radius1 ? (0.5 - abs(off.x)) * width * across * squash.x : 1.0;
    float ro = ri + 1.0 / scale;
    float chords = radius1 * 0.8 + RING_START * RING_START;
    float ring = inner > 0.0 && ri * ri < chords ? 1.0 + off.y : 1.0;
    ring = ro * ro < chords ? min(ring, -off.y) : ring;
    ring *= deep * squash.y;
    float per_pixel = 1.0 / pixel;
    float edge = min(radial, ring) * per_pixel;
    float line = clamp(1.4 - edge, 0.0, 1.0);
    float halo = clamp(1.6666667 - 0.4761905 * edge, 0.0, 1.0);
    // A cracked shard sits a little askew: its picture shifts, and it
    // brightens on the side it leans towards.
    float shade = (1.0 + cracked * (0.12 * h - 0.06 + 0.25 * dot(off + vec2(0.0, 0.5), lean))) *
                  (1.0 - 0.25 * halo - 0.5 * line);

    // What lies behind the pane: a deep blue dark, lit faintly about the
    // point of impact as the shards go, pricked with a few dim stars; a
    // grain of dither keeps the glow from banding.
    float open = clamp(radius2 * 1.5, 0.0, 1.0);
    vec2 sky = q * 90.0;
    float star = fract(dot(floor(sky), vec2(0.1031, 0.0973)) * (floor(sky.x) + 41.7) * 9.17);
    vec2 at = fract(sky) - 0.5;
    float spot = max(0.0, star * 110.0 - 109.12 - dot(at, at) * 12.0);
    float glow = open / (1.0 + r2 * (1.8 + 1.62 * r2));
    float grain = fract(dot(q, vec2(0.5, 0.75)) * per_pixel) * (1.0 / 255.0);
    vec3 behind = VOID + vec3(0.05, 0.075, 0.14) * glow + vec3(0.6, 0.66, 0.78) * (spot * open) + grain;
    float dark = max(0.8 * fall, gone);

    vec2 uv = source * vec2(0.75, 1.0) + IMPACT + lean * (0.008 * cracked);  // source / ASPECT
    // An untouched pixel reads its own texel, so the frame shows exactly as drawn.
    uv = cracked > 0.0 || fall > 0.0 ? clamp(uv, 0.001, 0.999) : frame_uv;
    vec3 colour = texture2D(texture, uv).rgb * shade + vec3(0.66, 0.69, 0.72) * line;
    gl_FragColor = vec4(mix(colour, behind, dark), 1.0);
}
