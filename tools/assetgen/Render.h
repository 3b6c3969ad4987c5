#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Recipes.h"

namespace art {

// Draws one picture into a new ARGB32 surface of the job's pixel size (the caller destroys it).
// Nothing (and a message in error) if its painter is unknown.
cairo_surface_t* renderJob(const Job& job, std::string& error);

// Writes the surface as an 8-bit RGBA PNG. False on failure.
bool writePng(cairo_surface_t* s, const std::string& path);

}  // namespace art
