#include "menus/LanguageSelection.h"

#include <string>

#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/PlistReader.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Language.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "shell/SettingsKeys.h"

namespace vm {
namespace {

constexpr const char* kTag = "LanguageSelection";
constexpr const char* kNamesFile = "LanguageName.plist";
constexpr const char* kButtonSound = "Other button.mp3";
constexpr eng::Color3 kCellTint{27, 181, 247};
constexpr int kCloseZ = 25;
constexpr int kScrollZ = 20;

// The string at index i of an array, or empty when the list lacks it.
std::string entry(const eng::PlistValue* array, int i) {
    if (array && static_cast<size_t>(i) < array->size()) {
        if (const std::string* s = array->items()[static_cast<size_t>(i)].asString()) return *s;
    }
    return {};
}

// A list that cannot name every language leaves those cells without text; said once.
void reportShortList(const eng::PlistValue* array, const char* arrayName) {
    const size_t have = array ? array->size() : 0;
    if (have < static_cast<size_t>(kLanguageCount))
        VM_LOGE(kTag, "%s has %zu of %d \"%s\" entries; the rest show no text", kNamesFile, have,
                kLanguageCount, arrayName);
}

}  // namespace

eng::Ptr<LanguageSelection> LanguageSelection::create() {
    eng::Ptr<LanguageSelection> layer(new LanguageSelection());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> LanguageSelection::scene() {
    return eng::Scene::holding(create());
}

bool LanguageSelection::init() {
    if (!eng::Layer::init()) return false;
    demoClass::LUMPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    isMultiLanguagePopupOpen = true;

    const eng::Vec2 centre{My_ScreenSize.width / 2, My_ScreenSize.height / 2};
    auto background = eng::Sprite::create("Complete_PopupBg.png");
    background->setPosition(centre);
    background->setScale(POSX(), POSY());
    background->setTag(kBackgroundTag);
    addChild(background);
    background_ = background.get();
    auto box = eng::Sprite::create("PopUp_Box.png");
    const eng::Size bg = background->contentSize();
    box->setPosition(bg.width / 2, bg.height / 2);
    box->setRotation(90);
    background->addChild(box);

    const bool portrait = My_ScreenSize.width <= My_ScreenSize.height;
    auto close = eng::Sprite::create("PopUp_Close.png");
    close->setTag(kCloseTag);
    auto list = VEScrollView::create();
    if (portrait) {
        close->setPosition(700 * POSX(), 800 * POSY());
        close->setScale(POSX(), POSY() * Btn_Scale_Y);
        list->setViewSize({600 * POSX(), My_ScreenSize.height - 500 * POSY()});
    } else {
        close->setPosition(850 * POSX(), 680 * POSY());
        close->setScale(ViewScale());
        list->setViewSize({600 * POSX(), My_ScreenSize.height - 200 * POSY()});
    }
    addChild(close, kCloseZ);
    closeButton_ = close.get();
    list->setPosition(centre);
    scrollView_ = list.get();

    scrollView_->setDirection(VEScrollView::kVertical);
    scrollView_->setTapCallback([this](eng::Node* cell) { scrollTouchHandler(cell); });
    addLanguageCells();
    addChild(list, kScrollZ);
    return true;
}

void LanguageSelection::addLanguageCells() {
    eng::PlistResult names = eng::readPlist(eng::Engine::current().files(), kNamesFile);
    const eng::PlistValue* nameList = names.ok() ? names.value->getArray("Name") : nullptr;
    const eng::PlistValue* codeList = names.ok() ? names.value->getArray("LanguageCode") : nullptr;
    reportShortList(nameList, "Name");
    reportShortList(codeList, "LanguageCode");
    for (int i = 0; i < kLanguageCount; ++i) {
        auto cell = eng::Sprite::create("RoundBox.png");
        cell->setScale(POSX(), POSY());
        cell->setTag(kCellTagBase + i);
        cell->setColor(kCellTint);
        const eng::Size size = cell->contentSize();
        const float w = size.width, h = size.height;

        auto flag = eng::Sprite::create("FlagNo_" + std::to_string(i + 1) + ".png");
        flag->setPosition(w / 7.5f, h / 2);
        flag->setScale(0.7f);
        cell->addChild(flag);

        auto code = eng::Label::create(entry(codeList, i), "Arial Bold", 30);
        code->setPosition(w / 3.8f, h / 2);
        code->setColor(eng::colors::kBlack);
        cell->addChild(code);

        auto name = eng::Label::create(entry(nameList, i), "Arial", 30);
        name->setPosition(w / 1.8f, h / 2);
        name->setColor(eng::colors::kBlack);
        cell->addChild(name);

        scrollView_->addCell(cell);
    }
}

void LanguageSelection::scrollTouchHandler(eng::Node* cell) {
    const int id = cell ? cell->tag() - kCellTagBase : -1;
    if (id < 0 || id >= kLanguageCount) return;
    // Removing the popup may let go of the last reference to it.
    const eng::Ptr<LanguageSelection> keep(this);
    LanguageID = id;
    isMultiLanguagePopupOpen = false;
    eng::Engine& engine = eng::Engine::current();
    engine.audio().playEffect(kButtonSound);
    eng::SettingsStore& settings = engine.settings();
    settings.setBool(keys::kIsLocalAppLanguage, true);
    settings.flush();
    settings.setInt(keys::kMyMultiLanguageID, id);
    settings.flush();
    demoClass::My_LanguageCodeIs(id);
    removeFromParent();
    // Always the title, wherever the popup was opened: the new language shows at once.
    goToScreen(Screen::Title, 1.0);
}

bool LanguageSelection::onTouchBegan(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    return true;
}

void LanguageSelection::onTouchMoved(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
}

void LanguageSelection::onTouchEnded(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    if (!closeButton_->boundingBox().containsPoint(lastTouch_)) return;
    const eng::Ptr<LanguageSelection> keep(this);
    demoClass::LUMPromotion_ShowMoreButton();
    if (isMainScreen) demoClass::LUMPromotion_ShowHomeScreenPopup(true);
    isMultiLanguagePopupOpen = false;
    removeFromParent();
    eng::Engine::current().audio().playEffect(kButtonSound);
}

}  // namespace vm
