// The sky of the panels: banks of sunlit cumulus over a hazy horizon, and
// below it forest ridges fading into the haze, the nearest forest running on
// to the bottom edge, so that no view of the panels shows the empty air under
// the horizon. The panels mirror the picture about every shared edge, so near
// its left and right edges the clouds are made symmetric about the edge and
// the ridges run flat into it, meeting their mirror image without a crease.
// The sky keeps its blue up to the top edge: the side view shows the panel
// upside down, its top along the bottom of the screen.
#include "fmath.h"
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.5f;  // a panel is 600 wide and 400 high

bool paint_clouds(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    paint_sky(c, 0.0f, 0.62f, 1.0f, 0.0f, 808u, true);  // the horizon at eye height, half-way up
    float half = 0.5f * ASPECT;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            if (f.y > 0.05f)
                continue;
            // Symmetric about both side edges, and flat there.
            float folded = -half * dcos(PI * (f.x + half) / (2.0f * half));
            Rgba &p = canvas_px(c, x, y);
            // Hazier than the still's: the panels stand 300 units off.
            Rgb land = forest_ridges(folded, f.y, 0.0f, Rgb{p.r, p.g, p.b}, 821u);
            p = rgba(mix(land, srgb8(178, 190, 194), 0.3f), 1.0f);
        }
    return canvas_write_png(c, path, false, 8u);
}
