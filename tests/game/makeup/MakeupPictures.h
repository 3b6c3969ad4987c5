/*
 * Keeps a table of picture name patterns with their pixel sizes and expands it into a map from
 * finished file name to size. The table is built once and shared by reference.
 * addMakeupPictureSizes() walks it entry by entry, parses the number ranges, puts the numbers into
 * the pattern and stores one size for each resulting name. The map belongs to the caller: names it
 * already holds are overwritten when the table has them too, and are otherwise left alone.
 */
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm::test {

// The pictures the makeup table loads, with the sizes of their roles (a hit box, a stamp, a
// part of the face): name pattern, item ranges ("1-10", or "1-4;1-4" for two numbers) and
// width × height in pixels.
struct MakeupPicture {
    // Not handed to printf: each "%d" is replaced as plain text, one for each range in ids, so the
    // two must agree in number. The finished text is the map key, so its spelling, spaces and
    // letter case count.
    const char* pattern;
    // A lone "-" marks a name without a number. Both ends of a range are included.
    const char* ids;
    int width, height;
};
// The static is built on the first call and lives until the program ends, so the reference and the
// strings in it stay valid for callers.
inline const std::vector<MakeupPicture>& makeupPictures() {
    static const std::vector<MakeupPicture> pictures = {
        {"makeup_I Pad Size.png", "-", 768, 1024},
        {"makeup_Character.png", "-", 720, 870},
        {"makeup_Character_Dummy.png", "-", 720, 870},
        {"makeup_Character_EyeBrawDummy.png", "-", 720, 870},
        {"makeup_Character_EyeShadowDummy.png", "-", 400, 140},
        {"MV_Eye_Shadow_Dummy.png", "-", 390, 130},
        {"makeup_Eye-Ehite-Part.png", "-", 380, 110},
        {"makeup_Defaul-Eye-ball.png", "-", 380, 110},
        {"makeup_2_%d.png", "1-10", 380, 110},
        {"makeup_Default-Eye-Brow.png", "-", 370, 60},
        {"MV_Eye_Brow_Use_%d_%d.png", "1-4;1-4", 370, 60},
        {"makeup_Default-Eye-Liner.png", "-", 380, 120},
        {"makeup_4_%d.png", "1-4", 380, 120},
        {"makeup_16_%d.png", "1-4", 380, 120},
        {"makeup_17_%d.png", "1-4", 380, 120},
        {"makeup_18_%d.png", "1-4", 380, 120},
        {"makeup_Eye-Lash.png", "-", 380, 120},
        {"makeup_6_%d.png", "1-4", 380, 120},
        {"makeup_13_%d.png", "1-4", 380, 120},
        {"makeup_14_%d.png", "1-4", 380, 120},
        {"makeup_15_%d.png", "1-4", 380, 120},
        {"makeup_Default-Lips.png", "-", 150, 60},
        {"CHAR_Lips_OnChar_%d.png", "1-20", 150, 60},
        {"MV_Eye_Shadow_%d.png", "1-10", 390, 130},
        {"Makeup_Blusher_%d.png", "1-20", 380, 190},
        {"Makeup_Blusher_Remove.png", "-", 380, 190},
        {"makeup_Default-Hair.png", "-", 760, 1120},
        {"makeup_1_%d.png", "1-9", 760, 1120},
        {"makeup_11_%d.png", "1-9", 540, 140},
        {"makeup_12_%d.png", "1-9", 300, 160},
        {"Dot_Indication_Blush.png", "-", 380, 170},
        {"Dot_Indication_EyeBraw.png", "-", 370, 60},
        {"Dot_Indication_EyeShadow.png", "-", 380, 110},
        {"Dot_Indication_Lips.png", "-", 130, 50},
        {"MackUpViewHiddenImage.png", "-", 14, 14},
        {"Phase2_CHAR_EYE-LENCE_OnChar_1.png", "-", 90, 90},
        {"makeUp_panel.png", "-", 150, 820},
        {"SubPanel_next.png", "-", 80, 80},
        {"SubPanel_pev.png", "-", 80, 80},
        {"common_panel.png", "-", 768, 280},
        {"makeup_Hair-%d_Thumb.png", "1-9", 124, 150},
        {"makeup_Lence %d_Thumb.png", "1-10", 124, 150},
        {"makeup_eyebrow_Color-%d_Thumb.png", "1-4", 124, 150},
        {"Eye-Liner-1_Thumb_%d.png", "1-4", 124, 150},
        {"eyelash_1_%d_Thumb.png", "1-4", 124, 150},
        {"Eye-Liner-2_Thumb_%d.png", "1-4", 124, 150},
        {"eyelash_2_%d_Thumb.png", "1-4", 124, 150},
        {"Eye-Liner-3_Thumb_%d.png", "1-4", 124, 150},
        {"eyelash_3_%d_Thumb.png", "1-4", 124, 150},
        {"Eye-Liner-4_Thumb_%d.png", "1-4", 124, 150},
        {"eyelash_4_%d_Thumb.png", "1-4", 124, 150},
        {"makeup_Shadow Color %d_Thumb.png", "1-10", 124, 150},
        {"makeup_Blushe Color %d_Thumb.png", "1-10", 124, 150},
        {"makeup_Color %d_Thumb.png", "1-10", 124, 150},
        {"makeup_Lip Cololr %d_Thumb.png", "1-10", 124, 150},
        {"makeup_gliter_Lip Color %d_Thumb.png", "1-10", 124, 150},
        {"makeup_Earing %d_Thumb.png", "1-9", 124, 150},
        {"makeup_Neckless %d_Thumb.png", "1-9", 124, 150},
        {"Hair_Button_Penal.png", "-", 150, 150},
        {"Lence_Bbutton_Penal.png", "-", 150, 150},
        {"Earing_Button_Penal.png", "-", 150, 150},
        {"Neckless_Button_Penal.png", "-", 150, 150},
        {"makeup_Eye Brow Applier %d.png", "1-4", 90, 110},
        {"Cottorn_penal.png", "-", 80, 80},
        {"Cotton_use.png", "-", 90, 90},
        {"Remover-Bottle_Penal.png", "-", 80, 100},
        {"makeup_Eye-Shadow-Tools_Penal.png", "-", 150, 120},
        {"makeup_Eye-Shadow-Applier_penal.png", "-", 80, 90},
        {"makeup_Eye_Shadow_Applier_use.png", "-", 100, 130},
        {"dressup_Eye-Lash-Applier-%d.png", "1-4", 140, 120},
        {"Eye-Lash-Applier_Penal.png", "-", 120, 120},
        {"makeup_Blusher-Tool_penal.png", "-", 130, 110},
        {"makeup_Blusher-Applier_penal.png", "-", 100, 110},
        {"makeup_Blusher_Applier_Use.png", "-", 110, 150},
        {"makeup1_Blusher-Tools_pemnal.png", "-", 130, 110},
        {"makeup1_Blusher-Applier_penal.png", "-", 100, 110},
        {"makeup_PatternBlusher_Applier_use.png", "-", 110, 150},
        {"Lips_Applier_Penal.png", "-", 110, 150},
        {"Glitter-Lips-Applier_Penal.png", "-", 110, 150},
        {"makeup_Lips_Applier_Use.png", "-", 100, 200},
        {"makeup_Glitter_Lips_Applier_Use.png", "-", 100, 200},
        {"HS_Right_Arrow.png", "-", 76, 76},
        {"HS_Left_Arrow.png", "-", 76, 76},
        {"star.png", "-", 16, 16},
    };
    return pictures;
}

// Every picture name of the list with its size.
inline void addMakeupPictureSizes(std::map<std::string, std::pair<int, int>>& sizes) {
    // Turns "1-4;1-4" into the pairs {1,4} and {1,4}, and "1-10" into the single pair {1,10}. An
    // empty text gives no pair, so ids must not be empty: the loop below reads the first pair
    // without asking.
    auto ranges = [](const std::string& ids) {
        std::vector<std::pair<int, int>> out;
        std::stringstream in(ids);
        std::string part;
        while (std::getline(in, part, ';')) {
            // For "1-10" the dash is at 1, so the halves are "1" and "10". A part without a dash
            // would give the same number twice, because npos + 1 wraps to 0 and both halves become
            // the whole part.
            const size_t dash = part.find('-');
            out.push_back({std::stoi(part.substr(0, dash)), std::stoi(part.substr(dash + 1))});
        }
        return out;
    };
    // Takes the pattern by value, so the table's text is untouched. Only the first "%d" is
    // replaced; a pattern without one makes replace() throw std::out_of_range.
    auto fill = [](std::string pattern, int n) {
        const size_t at = pattern.find("%d");
        return pattern.replace(at, 2, std::to_string(n));
    };
    for (const MakeupPicture& p : makeupPictures()) {
        const std::pair<int, int> size{p.width, p.height};
        // The string_view makes this compare the text; two bare char pointers would be compared by
        // address. The test must come before ranges(), since std::stoi throws on the empty halves
        // of "-".
        if (std::string_view(p.ids) == "-") {
            sizes[p.pattern] = size;
            continue;
        }
        const auto r = ranges(p.ids);
        for (int a = r[0].first; a <= r[0].second; ++a) {
            // With a = 2, "MV_Eye_Brow_Use_%d_%d.png" becomes "MV_Eye_Brow_Use_2_%d.png", which
            // still has a place for the second number.
            const std::string once = fill(p.pattern, a);
            if (r.size() == 1) {
                sizes[once] = size;
                continue;
            }
            // Runs the second range in full for each first number, so "1-4;1-4" gives 4 × 4 = 16
            // names.
            for (int b = r[1].first; b <= r[1].second; ++b)
                sizes[fill(once, b)] = size;
        }
    }
}

}  // namespace vm::test
