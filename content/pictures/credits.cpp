#include "palette.h"
#include "pictures.h"
static bool stub(const std::string &path) { Canvas c = canvas_make(64, 64); return canvas_write_png(c, path, true, 1u); }
bool paint_velk(const std::string &path) { return stub(path); }
bool paint_dornic(const std::string &path) { return stub(path); }
bool paint_ulvaro(const std::string &path) { return stub(path); }
bool paint_orvalis(const std::string &path) { return stub(path); }
