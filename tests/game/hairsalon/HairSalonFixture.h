#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "hairsalon/HairSalon.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm::test {

// The hair salon on a 768 × 1024 screen: every salon picture at the size it is drawn at
// (strands 32 × 540, the probe 16 × 16, ...), and small particle lists for the spray, the
// dryer air, the oil sparkle and the hint bursts.
class HairSalonFixture : public MenuFixture {
  protected:
    HairSalonFixture() {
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
        for (const auto& [name, size] : named)
            sizes[name] = size;
        for (const char* side : {"L", "R"}) {
            for (int f = 1; f <= 4; ++f)
                sizes[std::string("eyeani_") + side + "_" + std::to_string(f) + ".png"] = {140, 90};
        }
        for (int n = 1; n <= 12; ++n)
            sizes["Hairsalon_Toll" + std::to_string(n) + ".png"] = {130, 170};
        for (const char* style : {"Straight", "Curl", "Soft_Curl"}) {
            for (int f = 1; f <= 2; ++f)
                sizes[std::string(style) + "_Hair_" + std::to_string(f) + ".png"] = {32, 540};
        }
        for (const char* list : {"ShowerI5.plist", "shower2.plist", "drier.plist", "magic.plist"})
            write(list, particles(-1));
        write("TapPartical.plist", particles(0.06));
    }

    // A new salon as the running scene, one tick in.
    HairSalon& open() {
        director().shutdown();
        runFirstScreen(Screen::HairSalon);
        ticks(1);
        asked.clear();
        HairSalon* s = screen<HairSalon>();
        EXPECT_TRUE(s);
        return *s;
    }
    HairSalon& salon() { return *screen<HairSalon>(); }

    void down(eng::Vec2 at) {
        director().queueTouch(eng::TouchPhase::Began, 1, at);
        ticks(1);
    }
    void move(eng::Vec2 at) {
        director().queueTouch(eng::TouchPhase::Moved, 1, at);
        ticks(1);
    }
    void up(eng::Vec2 at) {
        director().queueTouch(eng::TouchPhase::Ended, 1, at);
        ticks(1);
    }
    // A drag in steps of `step` units, one move per tick.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps) {
        down(from);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        up(to);
    }

    // A point of the character layer (where strands live) as a point of the salon layer:
    // the layer is squeezed to 0.7 of its height about y = 512.
    static eng::Vec2 onSalon(eng::Vec2 hair) { return {hair.x, 512 + (hair.y - 512) * 0.7f}; }

  private:
    static std::string particles(double duration) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><real>10</real><key>duration</key><real>" +
               std::to_string(duration) +
               "</real><key>particleLifespan</key><real>0.3</real>"
               "<key>startParticleSize</key><real>6</real>"
               "<key>textureFileName</key><string>spark.png</string></dict></plist>\n";
    }
};

}  // namespace vm::test
