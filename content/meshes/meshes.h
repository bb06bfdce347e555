// One routine per mesh of the demo's data/; each writes its file (the
// monster also its movement weights) and returns false on failure, having
// printed one line naming the file.
#pragma once
#include <string>

bool make_terrain(const std::string &path);
bool make_balloon(const std::string &path);
bool make_monster(const std::string &obj_path, const std::string &weights_path);
bool make_dragon(const std::string &path);
bool make_cave(const std::string &path);
bool make_tree(const std::string &tree_path, const std::string &crown_path);
bool make_teleport(const std::string &path);
