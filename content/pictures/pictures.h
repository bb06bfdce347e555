// The pictures of data/: one routine per picture, each writing its PNG file
// to the given path and returning false (with one message line) on failure.
#pragma once
#include <string>

// Paints the one picture of data/ whose file name is given (to look at a
// picture while working on it); false if there is none of that name.
bool generate_picture(const std::string &dir, const std::string &file);

bool paint_logo(const std::string &path);            // nimbora_logo.png
bool paint_balloon_still(const std::string &path);   // balloon_stil.png
bool paint_granite(const std::string &path);         // granite_texture.png
bool paint_balloon_skin(const std::string &path);    // balloon_texture.png
bool paint_monster_skin(const std::string &path);    // monster_texture.png
bool paint_slate(const std::string &path);           // swirlyslate_texture.png
bool paint_forest(const std::string &path);          // forest_texture.png
bool paint_clouds(const std::string &path);          // cloud_texture.png
bool paint_leaves(const std::string &path);          // leaf_texture.png
bool paint_bark(const std::string &path);            // tree_texture.png
bool paint_tile(const std::string &path);            // tilling_texture.png
bool paint_eye(const std::string &path);             // eye_stil.png
bool paint_girl(const std::string &path);            // girl_stil.png
bool paint_shadow(const std::string &path);          // shadow_texture.png
bool paint_greetings(const std::string &path);       // greetings_texture.png
bool paint_teleport(const std::string &path);        // teleport_texture.png
bool paint_velk(const std::string &path);            // velk_texture.png
bool paint_dornic(const std::string &path);          // dornic_texture.png
bool paint_ulvaro(const std::string &path);          // ulvaro_texture.png
bool paint_orvalis(const std::string &path);         // orvalis_texture.png
bool paint_closing(const std::string &path);         // lumetto_texture2.png
bool paint_particle(const std::string &path);        // particle_texture.png
