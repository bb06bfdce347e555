#include "content.h"

bool generate_pictures(const std::string &) { return true; }
