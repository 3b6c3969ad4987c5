// The tests draw text with the shipped font map, which lives in the source tree's assets. A
// build folder can sit anywhere, so the build names that folder instead of the lookup walking
// up from the working folder. An explicit VM_FONT_MAP still wins.
#include <cstdlib>

namespace {

const bool kFontMapNamed = [] {
    ::setenv("VM_FONT_MAP", VM_SOURCE_ASSET_DIR "/fonts.map", 0);
    return true;
}();

}  // namespace
