#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hairsalon/HairSalon.h"
#include "makeup/makeup.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"
#include "shell/Navigation.h"
#include "spa/SpaView.h"
#include "tests/game/support/GameFixture.h"

namespace vm::test {

// The title, the chooser and the activities on a 768 × 1024 screen, with pictures of known
// sizes that survive the chooser's emptying of the texture cache, a star list, the texts
// the menus ask for and a small stand-in girl for the three title characters. Screens are
// built by the real classes; every request is recorded with the time it came at.
class MenuFixture : public GameFixture {
  protected:
    MenuFixture() {
        My_ScreenSize = {768, 1024};
        Btn_Scale_Y = 0.75f;
        assets = dataDir / "assets";
        std::filesystem::create_directories(assets);
        engine.files().setAssetFolders({assets.string()});
        write("Pink_Star_Particle.plist", starList());
        write("LanguageName.plist", languageNames());
        writeTexts({});
        writeGirl();
        sizes = defaultSizes();
        engine.textures().setLoader([this](std::string_view name) -> eng::Ptr<eng::Texture> {
            auto it = sizes.find(std::string(name));
            if (it == sizes.end()) return nullptr;
            return eng::Texture::create(it->second.first, it->second.second, it->first);
        });
        useScreens(gameScreen);
    }
    ~MenuFixture() override { setScreenFactory(nullptr); }

    // The game's screens, as the composition root maps them.
    static eng::Ptr<eng::Scene> gameScreen(Screen s) {
        switch (s) {
            case Screen::Title:
                return Main_Screen::scene();
            case Screen::Chooser:
                return Level_Screen::scene();
            case Screen::HairSalon:
                return HairSalon::scene();
            case Screen::Spa:
                return SpaView::scene();
            case Screen::Makeup:
                return makeup::scene();
            case Screen::Dressup:
                return Dressup::scene();
            case Screen::Splash:
                break;
        }
        return eng::Scene::create();
    }

    // The screens behind the names, each request recorded.
    void useScreens(std::function<eng::Ptr<eng::Scene>(Screen)> build) {
        setScreenFactory([this, build](Screen s) {
            asked.push_back({s, director().time()});
            return build(s);
        });
    }

    // A new T, built as the first screen of a launch, as the running scene one tick in, with
    // the host's calls so far forgotten.
    template <class T>
    T& openFirstScreen(Screen first) {
        director().shutdown();
        runFirstScreen(first);
        ticks(1);
        asked.clear();
        T* t = screen<T>();
        EXPECT_TRUE(t);
        return *t;
    }
    // Where a node's anchor is on the screen, in design points.
    static eng::Vec2 onScreen(const eng::Node* node) {
        return node->parent()->convertToWorldSpace(node->position());
    }

    // The screen layer of the running scene, if it is a T.
    template <class T>
    T* screen() {
        eng::Scene* s = director().runningScene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front().get());
    }
    std::string screenClass() {
        eng::Scene* s = director().runningScene();
        if (!s || s->children().empty()) return "";
        return std::string(s->children().front()->className());
    }

    // A finger down and up again one tick later, at a design point.
    void tap(eng::Vec2 at) {
        director().queueTouch(eng::TouchPhase::Began, 1, at);
        ticks(1);
        director().queueTouch(eng::TouchPhase::Ended, 1, at);
        ticks(1);
    }
    void back() {
        director().queueBackKey();
        ticks(1);
    }
    // Ticks until the running transition is over; its remaining length in seconds.
    double finishTransition() {
        const double start = director().time();
        while (director().isInTransition() && director().time() - start < 10)
            ticks(1);
        return director().time() - start;
    }

    // "MultiLanguage.plist" with every language showing the English text except those given.
    void writeTexts(const std::map<std::string, std::map<int, std::string>>& overrides) {
        const std::pair<const char*, const char*> english[] = {{"Velvet Mirror", "Velvet Mirror"},
                                                               {"View_0", "Hair Salon"},
                                                               {"View_1", "Spa"},
                                                               {"View_2", "Makeup"},
                                                               {"View_3", "Dress Up"}};
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        for (const auto& [key, text] : english) {
            out += std::string("<key>") + key + "</key><array>";
            for (int i = 0; i < 55; ++i) {
                std::string t = text;
                if (auto k = overrides.find(key); k != overrides.end()) {
                    if (auto e = k->second.find(i); e != k->second.end()) t = e->second;
                }
                out += "<string>" + t + "</string>";
            }
            out += "</array>";
        }
        write("MultiLanguage.plist", out + "</dict></plist>\n");
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(assets / name, std::ios::trunc) << text;
    }

    struct Asked {
        Screen screen;
        double at;
    };
    std::vector<Asked> asked;
    std::map<std::string, std::pair<int, int>> sizes;
    std::filesystem::path assets;

  private:
    static std::map<std::string, std::pair<int, int>> defaultSizes() {
        std::map<std::string, std::pair<int, int>> s = {
            {"main_Bgipad.png", {768, 1024}},
            {"panel.png", {768, 240}},
            {"Micon1.png", {110, 110}},
            {"Micoff1.png", {110, 110}},
            {"Multi1.png", {110, 110}},
            {"soundonnn.png", {110, 110}},
            {"SOundoff.png", {110, 110}},
            {"play.png", {240, 120}},
            {"star.png", {16, 16}},
            {"girl.png", {64, 64}},
            {"lvl_bg.png", {768, 1024}},
            {"Back.png", {90, 90}},
            {"multi.png", {90, 90}},
            {"popup.png", {660, 720}},
            {"Complete_PopupBg.png", {640, 900}},
            {"PopUp_Box.png", {900, 640}},
            {"PopUp_Close.png", {80, 80}},
            {"RoundBox.png", {500, 80}},
            {"scrollbar_vertical.png", {12, 40}},
            {"ph1_Background.png", {768, 1024}},
            {"spa_ipadBg.png", {768, 1024}},
            {"makeup_I Pad Size.png", {768, 1024}},
            {"Dressup_ipad.png", {768, 1024}},
        };
        for (const char* title :
             {"Chinese(Simplified).png", "title.png", "French.png", "German.png", "Spanish.png",
              "Dutch.png", "Russian.png", "Korean.png", "Japanese.png", "Arabic.png", "Hindi.png"})
            s[title] = {600, 250};
        for (int i = 0; i < 4; ++i)
            s["Level_" + std::to_string(i) + ".png"] = {260, 260};
        // The settings panel every activity carries.
        for (const char* name : {"next.png", "pre.png", "setting1.png", "menu.png", "soundon.png",
                                 "soundof.png", "micon.png", "micof.png", "share1.png"})
            s[name] = {90, 90};
        for (int i = 1; i <= 55; ++i)
            s["FlagNo_" + std::to_string(i) + ".png"] = {60, 40};
        return s;
    }

    static std::string starList() {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>30</real>
<key>duration</key><real>0.3</real>
<key>particleLifespan</key><real>0.6</real>
<key>startParticleSize</key><real>10</real>
<key>textureFileName</key><string>star.png</string>
</dict></plist>
)";
    }

    static std::string languageNames() {
        std::string names = "<key>Name</key><array>", codes = "<key>LanguageCode</key><array>";
        for (int i = 0; i < 55; ++i) {
            names += "<string>Name " + std::to_string(i) + "</string>";
            codes += "<string>L" + std::to_string(i) + "</string>";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + names +
               "</array>" + codes + "</array></dict></plist>\n";
    }

    // One bone, one picture, the two skins and the two expressions the title asks for; the
    // three characters all use it.
    void writeGirl() {
        const std::string atlas =
            "\ngirl.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
            "face\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n  offset: 0, 0\n"
            "  index: -1\n";
        const std::string json = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" } ],
"slots": [ { "name": "face", "bone": "root", "attachment": "face" } ],
"skins": [
  { "name": "default", "attachments": { "face": { "face": { "width": 20, "height": 20 } } } },
  { "name": "Idle", "attachments": {} },
  { "name": "Idle_EB", "attachments": {} }
],
"animations": {
  "Idle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } } },
  "Idle_EB": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": -10 } ] } } }
}
})";
        for (const char* name : {"final", "Doll_2", "Front_Doll"}) {
            write(std::string(name) + ".atlas", atlas);
            write(std::string(name) + ".json", json);
        }
    }
};

}  // namespace vm::test
