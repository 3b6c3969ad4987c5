/*
 * Checks the text tables that say which pictures to draw, from the smallest piece upwards. Name
 * patterns are expanded with number lists, places give a checked stretch factor, and recipe rows
 * combine the two into a flat list of jobs. A PlaceTable has to be parsed before the recipes,
 * because each recipe row names a place that is looked up in it. Refused input shows up as a false
 * result, and the table parsers also fill in an error text.
 */
#include <gtest/gtest.h>

#include "tools/assetgen/Pattern.h"
#include "tools/assetgen/Places.h"
#include "tools/assetgen/Recipes.h"

namespace {

TEST(Pattern, ExpandsTwoPlaceholdersLastFastest) {
    auto names = art::expandFamily("Dressup_%d_%d.png", "1-7;1-9");
    ASSERT_TRUE(names);
    // 7 first numbers times 9 second numbers. The second runs fastest, so index 9 is where the
    // first number steps to 2.
    ASSERT_EQ(names->size(), 63u);
    EXPECT_EQ((*names)[0].name, "Dressup_1_1.png");
    EXPECT_EQ((*names)[1].name, "Dressup_1_2.png");
    EXPECT_EQ((*names)[9].name, "Dressup_2_1.png");
    EXPECT_EQ(names->back().name, "Dressup_7_9.png");
    EXPECT_EQ(names->back().numbers, (std::vector<int>{7, 9}));
}

TEST(Pattern, KeepsSpacesAndLiteralPercent) {
    auto names = art::expandFamily("makeup_Lip Cololr %d_Thumb.png", "10");
    ASSERT_TRUE(names);
    EXPECT_EQ((*names)[0].name, "makeup_Lip Cololr 10_Thumb.png");
    EXPECT_EQ(art::fillPattern("100%% %d", {5}), "100% 5");
    // The first two percent signs pair up as a literal one, which leaves the d after them as plain
    // text; just the last %d is a hole.
    EXPECT_EQ(art::countPlaceholders("a%%d%d"), 1);
}

TEST(Pattern, PlainNamesAndLists) {
    auto plain = art::expandFamily("Character change.png", "-");
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_EQ((*plain)[0].name, "Character change.png");
    EXPECT_EQ(*art::parseNumberList("2-4,9"), (std::vector<int>{2, 3, 4, 9}));
    EXPECT_EQ(*art::parseNumberList("0-3"), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Pattern, RefusesMismatches) {
    EXPECT_FALSE(art::expandFamily("Dressup_%d_%d.png", "1-7"));  // one list for two holes
    EXPECT_FALSE(art::expandFamily("title.png", "1-3"));          // numbers for no hole
    EXPECT_FALSE(art::expandFamily("FlagNo_%d.png", "9-1"));      // backwards range
    EXPECT_FALSE(art::parseNumberList("1,,2"));
    EXPECT_FALSE(art::parseNumberList("a-3"));
}

TEST(Places, StretchArithmetic) {
    // The factor is 3/4 * first / second: 0.75 / 0.7 = 15/14, and 0.75 / 1.05 = 5/7. Equal scales
    // cancel out and leave 0.75.
    EXPECT_DOUBLE_EQ(art::stretchFor(1, 1), 0.75);                 // menu screens
    EXPECT_NEAR(art::stretchFor(1, 0.7), 15.0 / 14.0, 1e-12);      // squeezed activity layer
    EXPECT_DOUBLE_EQ(art::stretchFor(1, 0.75), 1.0);               // buttons at 0.75 POSY
    EXPECT_NEAR(art::stretchFor(1, 1.5 * 0.7), 5.0 / 7.0, 1e-12);  // activity background
    EXPECT_DOUBLE_EQ(art::stretchFor(0.75, 0.75), 0.75);           // uniform scale changes nothing
    // a circle 100 units across in the squeezed layer is drawn 107 pixels tall
    EXPECT_EQ(art::drawnHeight(100, 15.0 / 14.0), 107);
    // The inverse direction: 1024 / (5/7) = 1433.6, not rounded, whereas drawnHeight rounds 107.14
    // to 107.
    EXPECT_NEAR(art::lookHeight(1024, 5.0 / 7.0), 1433.6, 1e-9);
    // and, shown at v = 0.7 on the 4/3 screen, it looks 100 tall again
    EXPECT_NEAR(art::drawnHeight(100, 15.0 / 14.0) * 0.7 * 4.0 / 3.0, 100, 0.5);
}

TEST(Places, ParsesAndChecksFactors) {
    art::PlaceTable t;
    std::string err;
    ASSERT_TRUE(t.parse("# c\nmenu\t1\t1\t3/4\twhy\nact\t1\t7/10\t15/14\twhy\n", err)) << err;
    ASSERT_NE(t.find("act"), nullptr);
    // The factor cell is a fraction that must agree with the two scales before it: 3/4 * 1 /
    // (7/10) = 15/14.
    EXPECT_NEAR(t.find("act")->factor, 15.0 / 14.0, 1e-12);
    art::PlaceTable bad;
    // Scales 1 and 1 call for 3/4, so a stated factor of 1 is refused and the error names the row.
    EXPECT_FALSE(bad.parse("menu\t1\t1\t1\twrong factor\n", err));
    EXPECT_NE(err.find("menu"), std::string::npos);
    art::PlaceTable twice;
    EXPECT_FALSE(twice.parse("a\t1\t1\t3/4\tx\na\t1\t1\t3/4\ty\n", err));
    EXPECT_FALSE(art::parseRatio("3/0"));
    EXPECT_FALSE(art::parseRatio("x"));
}

TEST(Recipes, ExpandsRowsAndRefusesDuplicates) {
    art::PlaceTable places;
    std::string err;
    ASSERT_TRUE(places.parse("activity\t1\t7/10\t15/14\tsqueezed\n", err));
    art::RecipeTable ok;
    ASSERT_TRUE(
        ok.parse("Dressup_%dthumb_%d.png\t1-7;1-9\t124\t150\tactivity\twardrobe_thumb\n"
                 "Dressup_1_%d.png\t1-9\t320\t600\tactivity\twardrobe\tcx=374 cy=535\n",
                 places, err))
        << err;
    // The first row expands to 7 * 9 = 63 jobs and the second to 9, in row order, so index 63 is
    // the second row's first picture.
    ASSERT_EQ(ok.jobs().size(), 72u);
    EXPECT_EQ(ok.jobs()[63].name, "Dressup_1_1.png");
    EXPECT_EQ(ok.jobs()[63].args.num("cx"), 374);
    EXPECT_EQ(ok.jobs()[63].place->name, "activity");
    art::RecipeTable dup;
    // Duplicates are found among the expanded names: a_%d.png with 1-3 already yields a_2.png,
    // though the two rows are spelled differently.
    EXPECT_FALSE(dup.parse("a_%d.png\t1-3\t10\t10\tactivity\tx\na_2.png\t-\t10\t10\tactivity\tx\n",
                           places, err));
    EXPECT_NE(err.find("a_2.png"), std::string::npos);
    art::RecipeTable unknown;
    EXPECT_FALSE(unknown.parse("a.png\t-\t10\t10\tnowhere\tx\n", places, err));
}

}  // namespace
