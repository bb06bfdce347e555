// The pictures of data/: one routine per picture, each writing its PNG file
// to the given path and returning false (with one message line) on failure.
#pragma once
#include <string>

#include "manifest.h"

// Paints the one picture of data/ whose file name is given (to look at a
// picture while working on it); false if there is none of that name.
bool generate_picture(const std::string &dir, const std::string &file);

// The recipes, one per picture of the asset manifest (its third column).
#define NIMBORA_DECLARE_RECIPE(global, file, recipe) bool recipe(const std::string &path);
NIMBORA_PICTURES(NIMBORA_DECLARE_RECIPE)
NIMBORA_SPRITES(NIMBORA_DECLARE_RECIPE)
