/*
 * Fills a map from picture name to width and height in two passes: single names from a table, then
 * families of numbered names built from a stem. The fixture's texture loader looks each requested
 * name up in that map and returns null when it is absent, so a picture the spa starts to use needs
 * an entry here. The map belongs to the caller, which may change entries afterwards.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

namespace vm::test {

// Every picture the spa loads, at the size of the game's art (its hit boxes are the real
// ones), for fixtures that build the spa.
inline void addSpaPictureSizes(std::map<std::string, std::pair<int, int>>& sizes) {
    // The loader finds a name by exact lookup, so capitals and odd spellings must stay just as the
    // spa asks for them. Each pair is width first, then height.
    const std::pair<const char*, std::pair<int, int>> named[] = {
        {"spa_ipadBg.png", {768, 1024}},
        {"SpaV_Character_Back.png", {700, 880}},
        {"SpaView_WhitePart.png", {340, 110}},
        {"SpaView_Eyeball.png", {340, 110}},
        {"SpaView_EyeLash.png", {340, 110}},
        {"SpaV_Character_eb.png", {340, 110}},
        {"SpaView_EyeLiner.png", {340, 110}},
        {"SpaView_Eye_Dark_Part_Left.png", {110, 60}},
        {"SpaView_Eye_Dark_Part_RIght.png", {110, 60}},
        {"SpaView_Soap_Mask.png", {440, 500}},
        {"SpaView_GreenMask.png", {440, 500}},
        {"SpaView_Cream_Mask.png", {440, 520}},
        {"SpaView_Soap_Durt.png", {420, 460}},
        {"SpaView_GreenMask_Durt.png", {420, 360}},
        {"SpaView_dots_L.png", {420, 200}},
        {"SpaView_dots_R.png", {420, 200}},
        {"SpaV_Hair_Towel.png", {500, 300}},
        {"SpaView_Pimple1.png", {30, 30}},
        {"SpaView_WaterDrop.png", {24, 30}},
        {"SpaV_Cucumber_L.png", {112, 112}},
        {"SpaV_Cucumber_R.png", {112, 112}},
        {"SpaV_Tool1_Towel.png", {150, 120}},
        {"SpaV_Tool3_Steamer_penal.png", {180, 170}},
        {"SpaV_Tool4_Pimple_Remover.png", {120, 160}},
        {"SpaV_Tool4_Tweezer.png", {120, 160}},
        {"SpaV_NextBtn.png", {76, 76}},
        {"SpaV_PreBtn.png", {76, 76}},
        {"Panel_Shower.png", {180, 640}},
        {"ph2_face_hower.png", {220, 1240}},
        {"SpaV_Move_Brush1_in_Use.png", {110, 150}},
        {"SpaV_Move_Brush2_in_Use.png", {110, 150}},
        {"SpaV_Pimple_Remover.png", {100, 240}},
        {"SpaV_PowderUse.png", {160, 140}},
        {"SpaV_Powder1Use.png", {160, 140}},
        {"SpaV_Steamer_use.png", {200, 200}},
        {"SpaV_Tool_Towel_on_Use.png", {200, 200}},
        {"SpaV_TweezerUse_Open.png", {160, 160}},
        {"SpaV_TweezerUse_Close.png", {160, 160}},
        {"SpaV_DotCleaner_Use.png", {120, 160}},
        {"DummyForShower.png", {120, 120}},
        {"DummyMove.png", {50, 50}},
        {"hint-circle.png", {100, 100}},
        {"Hand_indication.png", {150, 150}},
        {"Round_indication.png", {110, 110}},
        {"common_panel.png", {768, 280}},
        {"star.png", {16, 16}},
    };
    // Assignment replaces a size already in the map, so a test that wants another size must set it
    // after this call, as the fine brush of the washing tests does.
    for (const auto& [name, size] : named)
        sizes[name] = size;
    // Counts from 1 to n inclusive without padding: stem "SpaV_EyeBrow_Left" with n = 4 gives
    // SpaV_EyeBrow_Left1.png to SpaV_EyeBrow_Left4.png, all of one size.
    const auto numbered = [&](const std::string& stem, int n, std::pair<int, int> size) {
        for (int k = 1; k <= n; ++k)
            sizes[stem + std::to_string(k) + ".png"] = size;
    };
    numbered("SpaV_EyeBrow_Left", 4, {20, 24});
    numbered("SpaV_EyeBrow_Right", 4, {20, 24});
    numbered("SpaV_Tool1_Soap", 4, {130, 110});
    numbered("SpaV_Tool2_Scrub_Mask", 2, {120, 110});
    numbered("SpaV_Tool5_Scrub_Mask", 2, {120, 110});
    numbered("SpaV_Tool6_Cucumbr", 4, {120, 110});
    numbered("SpaV_Tool7_DotCleaner", 2, {100, 120});
    numbered("SpaV_Tool7_Powder", 2, {120, 110});
    numbered("SpaV_Tool8_Powder", 2, {120, 110});
}

}  // namespace vm::test
