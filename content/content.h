// The content generator: every mesh, picture and the movement weights of data/.
#pragma once
#include <string>

// Each writes its files into dir (which exists) and returns false on failure,
// having printed one line naming the file.
bool generate_meshes(const std::string &dir);
bool generate_pictures(const std::string &dir);
