#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm::test {

// The dress-up on a 768 × 1024 screen: every wardrobe picture with a size of its role, the
// two burst lists, and the makeup table's saved look read from real PNG files written into
// the writable folder (or garbage, for a damaged one).
class DressupFixture : public MenuFixture {
  protected:
    DressupFixture() {
        addWardrobeSizes();
        write("toolComplete.plist", burstList());
        write("PhaseCompleteParticle.plist", burstList());
        // Named pictures have their sizes; a full path is a saved look, read from disk by the
        // engine's own loader, as the game reads it.
        engine.textures().setLoader(
            [this](std::string_view name, std::string& why) -> eng::Ptr<eng::Texture> {
                auto it = sizes.find(std::string(name));
                if (it != sizes.end())
                    return eng::Texture::create(it->second.first, it->second.second, it->first);
                if (name.empty() || name.front() != '/') {
                    why = "no such picture";
                    return nullptr;
                }
                return engineLoader(name, why);
            });
    }

    // A new dress-up as the running scene.
    Dressup& open() { return openFirstScreen<Dressup>(Screen::Dressup); }
    // A new dress-up, past its opening: buttons popped in and the wardrobe slid into place.
    Dressup& openReady() {
        Dressup& d = open();
        seconds(2.0);
        audio().clearEvents();
        return d;
    }
    Dressup& dressup() { return *screen<Dressup>(); }

    void tapOn(const eng::Node* node) { tap(onScreen(node)); }

    // Chooses category k with its button (turning the category page when k is 6 or 7) and
    // waits until its thumbnails are in place.
    void chooseCategory(int k) {
        Dressup& d = dressup();
        const bool secondPage = d.categoryButton(6)->isVisible();
        if ((k > 5) != secondPage) {
            tapOn(k > 5 ? d.categoryRightArrow() : d.categoryLeftArrow());
            seconds(0.6);
        }
        tapOn(d.categoryButton(k));
        seconds(1.1);
    }
    // Taps thumbnail i of the current category and waits until touches are back on.
    void tapThumbnail(int i) {
        Dressup& d = dressup();
        tapOn(d.thumbnail(d.currentCategory(), i));
        seconds(1.05);
    }

    // The pixel size of a look file on the 768 × 1024 screen.
    static std::pair<int, int> lookSize(const std::string& name) {
        if (name == "imageMackUpEyebarw.png") return {374, 59};
        if (name == "imageMackUpEyeShadow.png") return {399, 220};
        if (name == "imageMackUpLipstic.png") return {156, 68};
        if (name == "imageBlushSet1.png") return {768, 871};
        ADD_FAILURE() << name << " is no look file";
        return {1, 1};
    }
    // Writes one of the makeup table's saved pictures, as the look capture would, of its own
    // size unless another is given.
    void saveLook(const std::string& name, int w = 0, int h = 0) {
        if (w == 0) std::tie(w, h) = lookSize(name);
        eng::Image image(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = image.pixel(x, y);
                p[0] = 200;
                p[1] = 60;
                p[2] = 90;
                p[3] = 255;
            }
        }
        ASSERT_TRUE(eng::savePngFile(image, (dataDir / name).string()));
    }
    void damageLook(const std::string& name) {
        std::ofstream(dataDir / name, std::ios::binary | std::ios::trunc) << "not a picture";
    }

    // Every sprite of the running scene that shows `file` on screen (by its file name alone
    // for a picture loaded by full path), as the runner's "expect shown" reads it.
    std::vector<const eng::Sprite*> showing(std::string_view file) {
        std::vector<const eng::Sprite*> out;
        collect(director().runningScene(), file, out);
        return out;
    }
    // Sprites of the running scene drawing the missing-picture checks.
    size_t placeholdersShown() {
        size_t n = 0;
        countPlaceholders(director().runningScene(), n);
        return n;
    }

    // Lines started since the record was last cleared, without the button sounds.
    std::vector<std::string> voices() {
        std::vector<std::string> out;
        for (const std::string& f : audio().started()) {
            if (f != "Tap button.mp3" && f != "Other button.mp3" && f != "particle 1.mp3" &&
                f != "particle 2.mp3")
                out.push_back(f);
        }
        return out;
    }

    // A picture's file name without its folder.
    static std::string_view baseName(std::string_view path) {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

  private:
    static void collect(const eng::Node* node, std::string_view file,
                        std::vector<const eng::Sprite*>& out) {
        if (!node || !node->isVisible()) return;
        if (auto* s = dynamic_cast<const eng::Sprite*>(node)) {
            const eng::Vec2 lo = node->convertToWorldSpace({0, 0});
            const eng::Vec2 hi =
                node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
            const bool onFrame = std::max(lo.x, hi.x) >= 0 && std::min(lo.x, hi.x) <= 768 &&
                                 std::max(lo.y, hi.y) >= 0 && std::min(lo.y, hi.y) <= 1024;
            if (s->opacity() > 0 && onFrame && baseName(s->fileName()) == file) out.push_back(s);
        }
        for (const auto& child : node->children())
            collect(child.get(), file, out);
    }
    static void countPlaceholders(const eng::Node* node, size_t& n) {
        if (!node || !node->isVisible()) return;
        if (auto* s = dynamic_cast<const eng::Sprite*>(node)) {
            if (s->texture() && s->texture()->isPlaceholder()) ++n;
        }
        for (const auto& child : node->children())
            countPlaceholders(child.get(), n);
    }

    void addWardrobeSizes() {
        const std::pair<const char*, std::pair<int, int>> named[] = {
            {"Dressup_Panel.png", {768, 140}},
            {"Dressup_left_panel.png", {150, 860}},
            {"HS_Right_Arrow.png", {56, 70}},
            {"HS_Left_Arrow.png", {56, 70}},
            {"Done.png", {150, 150}},
            {"Dressup_Character.png", {300, 860}},
            {"Dressup_face.png", {130, 160}},
            {"Dressup_white_part.png", {70, 20}},
            {"Dressup_eye_ball.png", {60, 16}},
            {"Dressup_eye_brow.png", {80, 14}},
            {"Dressup_liner.png", {80, 20}},
            {"Dressup_defual.png", {84, 24}},
            {"Dressup_lips.png", {36, 18}},
            {"Dressup_Default-Hair.png", {220, 300}},
            {"Dressup_1_Def.png", {280, 520}},
            {"Dressup_3_10.png", {200, 200}},
            {"Dressup_4_Def.png", {220, 300}},
            {"Dressup_shadow.png", {300, 60}},
            {"star.png", {16, 16}},
        };
        for (const auto& [name, size] : named)
            sizes[name] = size;
        for (int c = 1; c <= Dressup::kCategories; ++c) {
            sizes["Dressup_Panal_Tool" + std::to_string(c) + ".png"] = {110, 110};
            for (int i = 1; i <= Dressup::kItems; ++i) {
                sizes["Dressup_" + std::to_string(c) + "thumb_" + std::to_string(i) + ".png"] = {
                    120, 150};
                sizes["Dressup_" + std::to_string(c) + "_" + std::to_string(i) + ".png"] = {
                    c == 1 ? 280 : 160, c == 1 ? 520 : 160};
            }
        }
        for (int i = 1; i <= 9; ++i) {
            sizes["dressup_Lence_" + std::to_string(i) + ".png"] = {60, 16};
            for (int row : {4, 6, 13, 14, 15, 16, 17, 18}) {
                const std::string n = std::to_string(row) + "_" + std::to_string(i) + ".png";
                sizes["dressup_maintain_" + n] = {80, 20};
                sizes["dressup_main_" + n] = {84, 24};
            }
        }
    }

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
