#include "menus/LanguageSelection.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/io/PlistReader.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/text/TextRenderer.h"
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
constexpr const char* kBackgroundPicture = "Complete_PopupBg.png";
constexpr const char* kBoxPicture = "PopUp_Box.png";
constexpr const char* kClosePicture = "PopUp_Close.png";
constexpr const char* kCellPicture = "RoundBox.png";
constexpr const char* kCodeFont = "Arial Bold";
constexpr const char* kNameFont = "Arial";
constexpr float kLabelSize = 30;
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

std::string flagPicture(int language) {
    return "FlagNo_" + std::to_string(language + 1) + ".png";
}

std::shared_ptr<const eng::PlistResult> readLanguageNames() {
    return std::make_shared<const eng::PlistResult>(
        eng::readPlist(eng::Engine::current().files(), kNamesFile));
}

// One language's cell: its flag, its code and its name on a tinted box, tagged with its id.
eng::Ptr<eng::Sprite> makeCell(int i, const eng::PlistResult& names) {
    const eng::PlistValue* nameList = names.ok() ? names.value->getArray("Name") : nullptr;
    const eng::PlistValue* codeList = names.ok() ? names.value->getArray("LanguageCode") : nullptr;
    auto cell = eng::Sprite::create(kCellPicture);
    cell->setScale(POSX(), POSY());
    cell->setTag(LanguageSelection::kCellTagBase + i);
    cell->setColor(kCellTint);
    const eng::Size size = cell->contentSize();
    const float w = size.width, h = size.height;

    auto flag = eng::Sprite::create(flagPicture(i));
    flag->setPosition(w / 7.5f, h / 2);
    flag->setScale(0.7f);
    cell->addChild(flag);

    auto code = eng::Label::create(entry(codeList, i), kCodeFont, kLabelSize);
    code->setPosition(w / 3.8f, h / 2);
    code->setColor(eng::colors::kBlack);
    cell->addChild(code);

    auto name = eng::Label::create(entry(nameList, i), kNameFont, kLabelSize);
    name->setPosition(w / 1.8f, h / 2);
    name->setColor(eng::colors::kBlack);
    cell->addChild(name);
    return cell;
}

// The cells built ahead, for the scale they were built at, with the names they show and
// the popup's own pictures, loaded so that their pixels are ready when it first draws.
struct PreparedCells {
    eng::Vec2 scale;
    std::shared_ptr<const eng::PlistResult> names;
    std::array<eng::Ptr<eng::Sprite>, kLanguageCount> cells;
    std::vector<eng::Ptr<eng::Texture>> pictures;
};

constexpr const char* kCellsKey = "LanguageSelection cells";

}  // namespace

void LanguageSelection::prepareAhead(eng::SpareWork& work) {
    // The fonts first, a file a step: the first label would open every file of the chain.
    eng::prepareFont(kCodeFont, work);
    eng::prepareFont(kNameFont, work);
    work.add([&work] {
        auto cells = std::make_shared<PreparedCells>();
        cells->scale = {POSX(), POSY()};
        cells->names = readLanguageNames();
        for (const char* picture : {kBackgroundPicture, kBoxPicture, kClosePicture})
            cells->pictures.push_back(eng::Engine::current().textures().load(picture));
        for (int i = 0; i < kLanguageCount; ++i) {
            // The cells are only held by this step and the store: a popup that opened
            // before the last of them leaves the rest to nobody, and they go with it.
            work.add([i, weak = std::weak_ptr<PreparedCells>(cells)] {
                if (auto held = weak.lock())
                    held->cells[static_cast<size_t>(i)] = makeCell(i, *held->names);
            });
        }
        eng::Engine::current().loadedAhead().keep<PreparedCells>(kCellsKey, std::move(cells));
    });
}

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
    auto background = eng::Sprite::create(kBackgroundPicture);
    background->setPosition(centre);
    background->setScale(POSX(), POSY());
    background->setTag(kBackgroundTag);
    addChild(background);
    background_ = background.get();
    auto box = eng::Sprite::create(kBoxPicture);
    const eng::Size bg = background->contentSize();
    box->setPosition(bg.width / 2, bg.height / 2);
    box->setRotation(90);
    background->addChild(box);

    const bool portrait = My_ScreenSize.width <= My_ScreenSize.height;
    auto close = eng::Sprite::create(kClosePicture);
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
    // Cells built ahead for this scale are taken as they are; the rest are built now.
    std::shared_ptr<const PreparedCells> ahead =
        eng::Engine::current().loadedAhead().take<PreparedCells>(kCellsKey);
    if (ahead && !(ahead->scale == eng::Vec2{POSX(), POSY()})) ahead = nullptr;
    const std::shared_ptr<const eng::PlistResult> names =
        ahead ? ahead->names : readLanguageNames();
    const eng::PlistValue* nameList = names->ok() ? names->value->getArray("Name") : nullptr;
    const eng::PlistValue* codeList =
        names->ok() ? names->value->getArray("LanguageCode") : nullptr;
    reportShortList(nameList, "Name");
    reportShortList(codeList, "LanguageCode");
    for (int i = 0; i < kLanguageCount; ++i) {
        eng::Ptr<eng::Sprite> cell = ahead ? ahead->cells[static_cast<size_t>(i)] : nullptr;
        scrollView_->addCell(cell ? cell : makeCell(i, *names));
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
