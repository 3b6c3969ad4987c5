#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "hairsalon/HairSalon.h"
#include "tests/game/hairsalon/HairSalonPictures.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm::test {

// The hair salon on a 768 × 1024 screen: every salon picture at the size it is drawn at
// (strands 32 × 540, the probe 16 × 16, ...), and small particle lists for the spray, the
// dryer air, the oil sparkle and the hint bursts.
class HairSalonFixture : public MenuFixture {
  protected:
    HairSalonFixture() {
        addHairSalonPictures(sizes);
        for (const char* list : {"ShowerI5.plist", "shower2.plist", "drier.plist", "magic.plist"})
            write(list, particles(-1));
        write("TapPartical.plist", particles(0.06));
    }

    // A new salon as the running scene, one tick in.
    HairSalon& open() { return openFirstScreen<HairSalon>(Screen::HairSalon); }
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
