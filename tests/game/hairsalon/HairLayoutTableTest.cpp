#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "hairsalon/HairLayout.h"

namespace vm {
namespace {

// The salon's rows are compiled in, and the picture generator hangs its salon preview from
// assets/art/hair.tsv: the two must be the same rows, or the preview shows another hairstyle
// than the game plays.
TEST(HairLayoutTable, HoldsTheRowsOfTheArtTable) {
    std::ifstream in(std::string(VM_SOURCE_ASSET_DIR) + "/art/hair.tsv");
    ASSERT_TRUE(in) << "assets/art/hair.tsv cannot be read";
    size_t front = 0, back = 0;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cells(line);
        std::string set;
        size_t index = 0;
        StrandRow r{};
        ASSERT_TRUE(cells >> set >> index >> r.x >> r.y >> r.angle >> r.length >> r.style)
            << "line " << lineNo << ": " << line;
        ASSERT_TRUE(set == "front" || set == "back") << "line " << lineNo;
        const bool isFront = set == "front";
        const size_t count = isFront ? kDefaultFrontCount : kDefaultBackCount;
        ASSERT_LT(index, count) << "line " << lineNo;
        ASSERT_EQ(index, isFront ? front : back) << "line " << lineNo << ": rows out of order";
        (isFront ? front : back)++;
        const StrandRow& c = (isFront ? kDefaultFrontHair : kDefaultBackHair)[index];
        const std::string where = set + " " + std::to_string(index);
        EXPECT_NEAR(c.x, r.x, 0.005) << where;
        EXPECT_NEAR(c.y, r.y, 0.005) << where;
        EXPECT_NEAR(c.angle, r.angle, 0.0005) << where;
        EXPECT_NEAR(c.length, r.length, 0.000005) << where;
        EXPECT_EQ(c.style, r.style) << where;
    }
    EXPECT_EQ(front, kDefaultFrontCount);
    EXPECT_EQ(back, kDefaultBackCount);
}

}  // namespace
}  // namespace vm
