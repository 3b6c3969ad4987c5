/*
 * Fills a fixture's table of picture names and sizes, so that a real salon can be built without
 * the game's art. Single pictures come from a literal list, and numbered families are spelled out
 * by loops that must produce exactly the names the salon asks for. HairSalonFixture calls it from
 * its constructor, before any test body opens a salon.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

namespace vm::test {

// Every picture the hair salon loads, at the size it is drawn at (strands 32 × 540, the
// probe 16 × 16, ...), for fixtures that build the real salon.
inline void addHairSalonPictures(std::map<std::string, std::pair<int, int>>& sizes) {
    // Sizes are width, then height. A picture the salon starts to load needs an entry here or in
    // one of the loops below.
    const std::pair<const char*, std::pair<int, int>> named[] = {
        {"common_panel.png", {768, 280}},
        {"HS_Right_Arrow.png", {76, 76}},
        {"HS_Left_Arrow.png", {76, 76}},
        {"Hand_indication.png", {150, 150}},
        {"Character change.png", {700, 880}},
        {"eye_whitepart_L.png", {130, 80}},
        {"eye_whitepart_R.png", {130, 80}},
        {"eyeball_L.png", {130, 80}},
        {"eyeball_R.png", {130, 80}},
        {"eyebrow_normal.png", {360, 70}},
        {"eyebrow_happy.png", {360, 70}},
        {"eyebrow_sad.png", {360, 70}},
        {"eyebrow_angry.png", {360, 70}},
        {"eyebrow_blow1.png", {360, 70}},
        {"eyebrow_blow2.png", {360, 70}},
        {"normal.png", {120, 70}},
        {"happy.png", {120, 70}},
        {"sad.png", {120, 70}},
        {"angry.png", {120, 70}},
        {"blow_1.png", {120, 70}},
        {"blow_2.png", {120, 70}},
        {"Panel_ShampooBottle.png", {130, 170}},
        {"Panel_Towel.png", {170, 130}},
        {"Panel_Shower.png", {180, 640}},
        {"Panel_Hairoil.png", {120, 160}},
        {"Panel_Comb.png", {170, 110}},
        {"Panel_Dryer.png", {170, 150}},
        {"Panel_Scissor.png", {150, 150}},
        {"Panel_Trimmer.png", {120, 170}},
        {"Panel_Straightner.png", {120, 180}},
        {"Panel_Curlytool.png", {130, 170}},
        {"Panel_SoftCurly.png", {130, 170}},
        {"ToolRazor.png", {120, 160}},
        {"Hairsalon_Toll13.png", {90, 110}},
        {"Color_Bottle_Part1.png", {140, 180}},
        {"Color_Bottle_Part2.png", {140, 180}},
        {"Black_Dot.png", {16, 16}},
        {"face_hower.png", {200, 200}},
        {"ShampooBubble.png", {44, 44}},
        {"ShampooHand.png", {180, 180}},
        {"sprywater.png", {28, 34}},
        {"Towel_On_Face.png", {200, 180}},
        {"HairParticleImage.png", {48, 48}},
        {"spark.png", {8, 8}},
    };
    // Assignment through the index replaces a size the caller had already stored under the same
    // name.
    for (const auto& [name, size] : named)
        sizes[name] = size;
    // Gives eyeani_L_1.png to eyeani_L_4.png and the same four for R, eight eyelid frames in all.
    for (const char* side : {"L", "R"}) {
        for (int f = 1; f <= 4; ++f)
            sizes[std::string("eyeani_") + side + "_" + std::to_string(f) + ".png"] = {140, 90};
    }
    // Runs from 1 to 12; number 13 has a size of its own and stands in the list above.
    for (int n = 1; n <= 12; ++n)
        sizes["Hairsalon_Toll" + std::to_string(n) + ".png"] = {130, 170};
    // Two frames for each of three styles, such as Soft_Curl_Hair_2.png, all at one strand size,
    // so a change of style does not change a strand's picture size.
    for (const char* style : {"Straight", "Curl", "Soft_Curl"}) {
        for (int f = 1; f <= 2; ++f)
            sizes[std::string(style) + "_Hair_" + std::to_string(f) + ".png"] = {32, 540};
    }
}

}  // namespace vm::test
