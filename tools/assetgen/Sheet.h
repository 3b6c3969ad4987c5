#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Recipes.h"

namespace art {

// Contact sheets: every picture on labelled pages (name and pixel size under each), written as
// DIR/sheet_NN.png. Returns the number of pages, or -1 on failure.
int writeSheets(const std::vector<Job>& jobs, const std::string& dir, std::string& error);

// Assembles a screen from its parts as the game places them (screens.tsv in the art folder)
// into DIR/SCREEN.png (768 x 1024) and DIR/SCREEN_phone.png (stretched to 576 x 1024, as a
// 9:16 phone shows it). SCREEN "all" does every screen. Returns false on failure.
bool writePreviews(const std::vector<Job>& jobs, const std::string& screensPath,
                   const std::string& screen, const std::string& dir, std::string& error);

}  // namespace art
