#include "palette.h"
#include "pictures.h"

bool paint_balloon_skin(const std::string &path)
{
    Canvas c = canvas_make(64, 64);
    return canvas_write_png(c, path, false, 1u);
}
