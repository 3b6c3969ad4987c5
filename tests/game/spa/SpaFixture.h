#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "spa/SpaView.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/game/spa/SpaPictureSizes.h"
#include "toolkit/ParticleSetup.h"

namespace vm::test {

// The spa on a 768 × 1024 screen with every picture at the size the game's art has (so hit
// boxes are the real ones), the particle lists its tools ask for, and fingers that speak in
// the spa layer's own points: the layer is squeezed to 0.7 of its height and lowered 70, so
// a layer point (x, y) is on the screen at (x, 0.7 y + 83.6).
class SpaFixture : public MenuFixture {
  protected:
    SpaFixture() {
        addSpaPictureSizes(sizes);
        for (const char* list :
             {"toolComplete.plist", "PhaseCompleteParticle.plist", "shower_view1_particle.plist",
              "bubbleParticle.plist", "steamSp.plist", "hairoilparticle1.plist", "New_pimple.plist",
              "eyebrow_pra.plist"})
            write(list, particleList());
        // Painted pictures have pixels; the others are blank pictures of their size.
        engine.textures().setLoader([this](std::string_view name) -> eng::Ptr<eng::Texture> {
            auto it = sizes.find(std::string(name));
            if (it == sizes.end()) return nullptr;
            const auto [w, h] = it->second;
            auto paint = painted.find(it->first);
            if (paint == painted.end()) return eng::Texture::create(w, h, it->first);
            return eng::Texture::create(paint->second(w, h), it->first);
        });
    }

    // A picture of one opaque straight colour, premultiplied as textures are.
    static eng::Image solid(int w, int h, eng::Color4 c) {
        eng::Image img(w, h);
        eng::fillImage(
            img, {static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
                  static_cast<uint8_t>(c.b * c.a / 255), c.a});
        return img;
    }
    void paint(const std::string& name, eng::Color4 c) {
        painted[name] = [c](int w, int h) { return solid(w, h, c); };
    }
    std::map<std::string, std::function<eng::Image(int, int)>> painted;

    // A new spa as the running scene, on its first tick.
    SpaView& open() { return openFirstScreen<SpaView>(Screen::Spa); }
    // A new spa past its opening (touches and the back key on, the opening line said).
    SpaView& openReady() {
        SpaView& s = open();
        seconds(3.1);
        audio().clearEvents();
        return s;
    }
    SpaView& spa() { return *screen<SpaView>(); }

    static eng::Vec2 toScreen(eng::Vec2 layer) { return {layer.x, layer.y * 0.7f + 83.6f}; }
    static eng::Vec2 toLayer(eng::Vec2 screen) { return {screen.x, (screen.y - 83.6f) / 0.7f}; }

    // Fingers in layer points.
    void down(eng::Vec2 layer) {
        director().queueTouch(eng::TouchPhase::Began, 1, toScreen(layer));
        ticks(1);
    }
    void moveTo(eng::Vec2 layer) {
        director().queueTouch(eng::TouchPhase::Moved, 1, toScreen(layer));
        ticks(1);
    }
    void up(eng::Vec2 layer) {
        director().queueTouch(eng::TouchPhase::Ended, 1, toScreen(layer));
        ticks(1);
    }
    void tapAt(eng::Vec2 layer) {
        down(layer);
        up(layer);
    }
    // Taps the middle of a node (a tool image on the strip, a page button).
    void tapOn(const eng::Node* node) { tap(onScreen(node)); }
    void downOn(const eng::Node* node) {
        director().queueTouch(eng::TouchPhase::Began, 1, onScreen(node));
        ticks(1);
    }
    // One move per tick from a to b, `steps` of them.
    void stroke(eng::Vec2 a, eng::Vec2 b, int steps) {
        for (int i = 1; i <= steps; ++i)
            moveTo(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    // Holds the finger still for s seconds, moving by less than a point every tick so that
    // the held tool keeps working where it is.
    void holdAt(eng::Vec2 layer, double s) {
        const int n = static_cast<int>(std::lround(s * 60));
        for (int i = 0; i < n; ++i)
            moveTo(layer + eng::Vec2{(i % 2) * 0.5f, 0});
    }

    // Turns to page p with the page buttons, waiting out each lock.
    void goToPage(int p) {
        while (spa().toolPage() < p) {
            tapOn(spa().nextButton());
            seconds(0.75);
        }
        while (spa().toolPage() > p) {
            tapOn(spa().previousButton());
            seconds(0.75);
        }
    }

    // The finger on the layer point where a held tool's working point (its offset from the
    // finger, in layer points) lands on `target`.
    static eng::Vec2 fingerFor(eng::Vec2 target, eng::Vec2 toolOffset) {
        return target - toolOffset;
    }

    // The rub spots' centres, in layer points.
    static eng::Vec2 spotCentre(int i) {
        const eng::Vec2 p = spa::kRubSpotPoints[static_cast<size_t>(i)];
        return {p.x + 2.5f, p.y - 50 + 2.5f};
    }

    // Rubs the held soap (stamps 60 above the finger) over spot i with a short stroke.
    void soapOverSpot(int i) {
        const eng::Vec2 at = spotCentre(i) - eng::Vec2{0, 60};
        moveTo(at + eng::Vec2{-3, 0});
        moveTo(at);
    }

    size_t bursts() { return spa().completionEffects()->childCount(); }
    size_t started(const std::string& file) { return audio().startCount(file); }

  private:
    static std::string particleList() {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>10</real>
<key>duration</key><real>0.2</real>
<key>particleLifespan</key><real>0.3</real>
<key>startParticleSize</key><real>6</real>
<key>textureFileName</key><string>star.png</string>
</dict></plist>
)";
    }
};

}  // namespace vm::test
