#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "tests/game/makeup/MakeupPictures.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm::test {

// A premultiplied RGBA colour.
using Rgba = std::array<uint8_t, 4>;

// The makeup table on a 768 × 1024 screen: its pictures with their sizes (solid colours
// where a test reads pixels), the burst lists, and the saved look read from real PNG files
// in the writable folder.
class MakeupFixture : public MenuFixture {
  protected:
    using Part = makeup::Part;
    using Tool = makeup::Tool;
    using Mode = makeup::Mode;
    using Done = makeup::Done;

    MakeupFixture() {
        addMakeupPictureSizes(sizes);
        for (const char* name : {"next.png", "pre.png", "setting1.png", "menu.png", "soundon.png",
                                 "micon.png", "share1.png"})
            sizes[name] = {90, 90};
        // The brush erases only under its opaque pixels.
        colours["Phase2_CHAR_EYE-LENCE_OnChar_1.png"] = {255, 255, 255, 255};
        write("toolComplete.plist", burstList());
        write("PhaseCompleteParticle.plist", burstList());
        engine.textures().setLoader([this](std::string_view name) -> eng::Ptr<eng::Texture> {
            const std::string key(name);
            auto it = sizes.find(key);
            if (it != sizes.end()) {
                const auto [w, h] = it->second;
                eng::Image image(w, h);
                if (auto c = colours.find(key); c != colours.end()) {
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w; ++x) {
                            uint8_t* px = image.pixel(x, y);
                            for (int k = 0; k < 4; ++k)
                                px[k] = c->second[static_cast<size_t>(k)];
                        }
                    }
                }
                return eng::Texture::create(std::move(image), key);
            }
            if (name.empty() || name.front() != '/') return nullptr;
            auto image = eng::loadPngFile(key);
            if (!image) return nullptr;
            return eng::Texture::create(std::move(*image), key);
        });
    }

    // A new makeup table as the running scene, touches on.
    makeup& open() { return openFirstScreen<makeup>(Screen::Makeup); }
    // Past its opening: the column slid in, the opening line said and praise allowed.
    makeup& openReady() {
        makeup& m = open();
        seconds(2.7);
        audio().clearEvents();
        return m;
    }
    makeup& table() { return *screen<makeup>(); }

    void tapOn(const eng::Node* node) { tap(onScreen(node)); }
    // A design point of the character layer, on the screen.
    eng::Vec2 faceToScreen(eng::Vec2 p) { return table().characterLayer()->convertToWorldSpace(p); }

    // Turns the tool panel to page k with its arrows, waiting out each slide.
    void toPage(int k) {
        while (table().toolPage() < k) {
            tapOn(table().rightArrow());
            seconds(1.05);
        }
        while (table().toolPage() > k) {
            tapOn(table().leftArrow());
            seconds(1.05);
        }
    }
    // Taps a tool button and waits until the column has settled.
    void tapTool(Tool t) {
        tapOn(table().toolButton(t));
        seconds(1.05);
    }
    // Taps thumbnail n of the open row and waits until touches are back on.
    void tapThumbnail(int n) {
        tapOn(table().thumbnail(table().itemRow(), n));
        seconds(1.05);
    }

    // A finger down on a node, moved through face points (character-layer design points,
    // one move per tick), then lifted.
    void down(eng::Vec2 screenPoint) {
        director().queueTouch(eng::TouchPhase::Began, 1, screenPoint);
        ticks(1);
    }
    void moveTo(eng::Vec2 screenPoint) {
        director().queueTouch(eng::TouchPhase::Moved, 1, screenPoint);
        ticks(1);
    }
    void up(eng::Vec2 screenPoint) {
        director().queueTouch(eng::TouchPhase::Ended, 1, screenPoint);
        ticks(1);
    }

    // Writes a saved look picture of one colour into the writable folder.
    void saveLook(const std::string& name, int w, int h, Rgba c) {
        eng::Image image(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = image.pixel(x, y);
                for (int k = 0; k < 4; ++k)
                    p[k] = c[static_cast<size_t>(k)];
            }
        }
        ASSERT_TRUE(eng::savePngFile(image, (dataDir / name).string()));
    }
    void damageLook(const std::string& name) {
        std::ofstream(dataDir / name, std::ios::binary | std::ios::trunc) << "not a picture";
    }

    // Lines started since the record was last cleared, without the button and burst sounds.
    std::vector<std::string> voices() {
        std::vector<std::string> out;
        for (const std::string& f : audio().started()) {
            if (f != "Tap button.mp3" && f != "Tap Button.mp3" && f != "Other button.mp3" &&
                f != "particle 1.mp3" && f != "particle 2.mp3" && f != "lipstick.mp3" &&
                f != "blush.mp3" && f != "cotton rub.mp3")
                out.push_back(f);
        }
        return out;
    }

    static std::string_view baseName(std::string_view path) {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

    // Pictures given one premultiplied colour all over.
    std::map<std::string, Rgba> colours;

  private:
    static std::string burstList() {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>20</real>
<key>duration</key><real>0.2</real>
<key>particleLifespan</key><real>0.4</real>
<key>startParticleSize</key><real>8</real>
<key>textureFileName</key><string>star.png</string>
</dict></plist>
)";
    }
};

}  // namespace vm::test
