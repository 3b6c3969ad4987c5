#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "shell/GameState.h"
#include "tests/game/hairsalon/HairSalonPictures.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/game/spa/SpaPictureSizes.h"
#include "toolkit/SettingPanal.h"

namespace vm::test {

// A straight RGBA colour; a painted picture has one colour in its top half, one below.
using Colour = std::array<uint8_t, 4>;
struct Paint {
    Colour top, bottom;
};

// The real hair salon, spa, makeup table and dress-up (the panel's button pictures come with
// MenuFixture). Pictures can be given solid colours where a test reads the share picture.
class SettingPanalFixture : public MenuFixture {
  protected:
    using Item = SettingPanal::Item;

    SettingPanalFixture() {
        sizes["Done.png"] = {150, 150};
        sizes["Dressup_Panel.png"] = {768, 140};
        addHairSalonPictures(sizes);
        addSpaPictureSizes(sizes);
        engine.textures().setLoader([this](std::string_view name) -> eng::Ptr<eng::Texture> {
            auto it = sizes.find(std::string(name));
            if (it == sizes.end()) return nullptr;
            const auto [w, h] = it->second;
            eng::Image image(w, h);
            if (auto c = colours.find(it->first); c != colours.end()) {
                for (int y = 0; y < h; ++y) {
                    const Colour& px = y < h / 2 ? c->second.top : c->second.bottom;
                    for (int x = 0; x < w; ++x)
                        std::copy(px.begin(), px.end(), image.pixel(x, y));
                }
            }
            return eng::Texture::create(std::move(image), it->first);
        });
    }

    // The screen of an activity level.
    static Screen screenOf(int level) {
        switch (level) {
            case 1:
                return Screen::HairSalon;
            case 2:
                return Screen::Spa;
            case 3:
                return Screen::Makeup;
            default:
                return Screen::Dressup;
        }
    }

    // Builds the activity as the running scene (whatever ran before ends) and forgets the
    // requests and sounds so far.
    void build(int level) {
        director().shutdown();
        runFirstScreen(screenOf(level));
        asked.clear();
        host.calls.clear();
        audio().clearEvents();
    }

    eng::Layer* activity() { return screen<eng::Layer>(); }
    SettingPanal& panel() {
        SettingPanal* found = nullptr;
        if (eng::Layer* a = activity()) {
            for (const auto& child : a->children()) {
                if (auto* p = dynamic_cast<SettingPanal*>(child.get())) found = p;
            }
        }
        EXPECT_TRUE(found) << "no settings panel on " << screenClass();
        return *found;
    }

    // Where the button's centre is on screen.
    eng::Vec2 where(Item i) {
        eng::MenuItemImage* item = panel().item(i);
        return item->convertToWorldSpace(item->anchorPointInPoints());
    }
    // Drawn and inside the frame.
    bool shown(Item i) {
        eng::MenuItemImage* item = panel().item(i);
        const eng::Vec2 at = where(i);
        return item->isVisible() && item->scaleX() > 0 && item->scaleY() > 0 && at.x >= 0 &&
               at.x <= 768 && at.y >= 0 && at.y <= 1024;
    }
    // A tap on the button would press it.
    bool usable(Item i) {
        eng::Menu* menu = panel().menu(i);
        return shown(i) && menu->isEnabled() && menu->itemAt(where(i)) == panel().item(i);
    }
    void press(Item i) { tap(where(i)); }

    // Opens the column and waits until its buttons answer.
    void openColumn() {
        press(Item::Setting);
        seconds(1.05);
    }

    std::map<std::string, Paint> colours;
};

}  // namespace vm::test
