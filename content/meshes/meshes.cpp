#include "content.h"

bool generate_meshes(const std::string &) { return true; }
