// The sky of the panels: banks of sunlit cumulus over a hazy horizon. The
// panels mirror the picture about every shared edge, so near its left and
// right edges the clouds are made symmetric about the edge and meet their
// mirror image without a crease. Top and bottom fade into the clear colour,
// which is all one sees above and below the box.
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.5f;  // a panel is 600 wide and 400 high

bool paint_clouds(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    paint_sky(c, 0.0f, 0.5f, 1.0f, 0.0f, 808u, true);  // the horizon at eye height, half-way up
    return canvas_write_png(c, path, false, 8u);
}
