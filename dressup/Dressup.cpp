/*
 * Builds the dress-up screen as a tree of nodes and runs its timers, the leaning eyes, the back
 * key and the share capture. init() lays down the panel, the wardrobe and the character, then
 * dresses her from the carried-over tables, so the sprites must exist before wearEarlierChoices()
 * runs. The members are plain pointers into the tree, which keeps the nodes alive. The touch
 * methods depend on two things set here: opacity, where 255 means a button or arrow can be
 * pressed, and preValue, the item worn per category.
 */
#include "dressup/Dressup.h"

#include <optional>
#include <string>

#include "dressup/DressupCatalogue.h"
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "toolkit/ActivityFrame.h"
#include "toolkit/SettingPanal.h"
#include "toolkit/SoundEffectAction.h"

namespace vm {
namespace {

constexpr const char* kTag = "Dressup";
constexpr const char* kOpeningLine = "TIME TO DRESS UP NOW.mp3";
constexpr int kWardrobeZ = 1;
constexpr int kThumbnailArrowZ = 3;
constexpr int kDoneZ = 12;
constexpr int kCharacterZ = 20;

eng::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

// A character sprite: drawn at the layout's scale unless told otherwise.
eng::Sprite* addCharacterSprite(eng::Node& layer, eng::Ptr<eng::Sprite> sprite, eng::Vec2 at,
                                int z) {
    sprite->setPosition(design(at.x, at.y));
    sprite->setScale(POSX(), POSY());
    layer.addChild(sprite, z);
    return sprite.get();
}
eng::Sprite* addCharacterSprite(eng::Node& layer, const std::string& picture, eng::Vec2 at, int z) {
    return addCharacterSprite(layer, eng::Sprite::create(picture), at, z);
}
// A wearer that starts hidden gets its picture when something is worn: putting an item on
// changes the picture on the tick it shows, so a start picture would never be seen, only
// decoded on every cold build.
eng::Sprite* addHiddenWearer(eng::Node& layer, eng::Vec2 at, int z) {
    eng::Sprite* sprite = addCharacterSprite(layer, eng::Sprite::create(), at, z);
    sprite->setVisible(false);
    return sprite;
}

// The item number of an entry carried from an earlier visit, or 0 for none.
int carried(const int (&entries)[kPreValueCount], int index) {
    // The range test comes before the read because some callers pass a variable as index. A zero
    // or negative entry means that nothing was carried.
    if (index <= 0 || index >= kPreValueCount) return 0;
    return entries[index] > 0 ? entries[index] : 0;
}

}  // namespace

eng::Ptr<Dressup> Dressup::create() {
    eng::Ptr<Dressup> layer(new Dressup());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> Dressup::scene() {
    return eng::Scene::holding(create());
}

bool Dressup::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_Dressup");
    setBackKeyEnabled(false);
    scheduleOnce("start_keyback", 4.0f, [this](float) { start_keyback(); });
    whichLevel = 4;
    appreciationAllowed_ = true;
    arrowsBusy_ = false;
    setTouchMode(eng::TouchMode::Multi);
    // Touches stay off until the timer fires, because the touch handlers use sprites that init()
    // has yet to create and do not test them for null.
    setTouchEnabled(false);
    scheduleOnce("start_touch", 0.0f, [this](float) { start_touch(); });

    auto bursts = ParticleSetup::create();
    // Without the bursts the screen refuses to start, since pressDone() and putOn() use effects_
    // with no null test. settingPanal_ may be null, and pressDone() checks it.
    if (!bursts) return false;
    effects_ = bursts.get();
    addChild(bursts, kPanelZ);
    settingPanal_ = SettingPanal::attachTo(*this, kPanelZ);

    background_ = addActivityBackground(*this, "Dressup_ipad.png");

    buildCategoryPanel();
    buildWardrobe();

    // Gives flying_ a node to point at before the first flight, unseen at scale 0 and far off the
    // screen. putOn() later points flying_ at the sprite it launches.
    auto parked = eng::Sprite::create(thumbnailPicture(1, 1));
    parked->setPosition(10000, 10000);
    parked->setScale(0);
    addChild(parked);
    flying_ = parked.get();

    buildCharacter();

    auto done = eng::Sprite::create("Done.png");
    done->setPosition(design(700, 1250));
    done->setScale(POSX(), POSY() * 1.1f);
    addChild(done, kDoneZ);
    doneButton_ = done.get();

    runAction(eng::Sequence::create(eng::DelayTime::create(0.5),
                                    SoundEffectAction::create(kOpeningLine, 1.7f)));
    wearEarlierChoices();
    squeezeIntoActivityFrame(*this, *background_);
    return true;
}

void Dressup::buildCategoryPanel() {
    auto panel = eng::Layer::create();
    addChild(panel, 0);
    categoryPanel_ = panel.get();

    auto strip = eng::Sprite::create("Dressup_Panel.png");
    strip->setPosition(design(384, 0));
    strip->setScale(ViewScale());
    panel->addChild(strip);

    const float vs = ViewScale();
    for (int k = 1; k <= kCategories; ++k) {
        // Buttons 6 and 7 take the places of 1 and 2 on the second page.
        const int place = k <= 5 ? k : k - 5;
        auto button = eng::Sprite::create("Dressup_Panal_Tool" + std::to_string(k) + ".png");
        // The step between places is 130 plain points. With POSX() at 1, button 3 stands at 124 +
        // 260 = 384, and button 7, in place 2, at 254.
        button->setPosition(124 * POSX() + 130.0f * static_cast<float>(place - 1), 65 * POSY());
        panel->addChild(button);
        buttons_[static_cast<size_t>(k - 1)] = button.get();
        if (k > 5) {
            button->setScale(vs);
            button->setVisible(false);
            continue;
        }
        button->setScale(0);
        // The entrance runs along the row: button 1 waits 0.6 s and button 5 waits 1.0 s, then
        // each grows, dips to 70% and springs to full size.
        button->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.5 + 0.1 * k), eng::ScaleTo::create(0.18, vs),
            eng::ScaleTo::create(0.15, vs * 0.7f),
            eng::EaseElasticOut::create(eng::ScaleTo::create(0.5, vs))));
    }
    // Opacity 254 looks the same as 255 but marks the chosen button: pressCategoryButton() accepts
    // 255 alone, so the open category cannot be chosen twice.
    buttons_[0]->setOpacity(254);
    buttons_[0]->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.5, vs), eng::ScaleTo::create(0.5, vs * 0.9f))));

    auto right = eng::Sprite::create("HS_Right_Arrow.png");
    right->setPosition(design(737, 66));
    right->setScale(vs);
    panel->addChild(right);
    categoryRight_ = right.get();
    auto left = eng::Sprite::create("HS_Left_Arrow.png");
    left->setPosition(design(30, 66));
    left->setScale(vs);
    left->setOpacity(150);
    panel->addChild(left);
    categoryLeft_ = left.get();
}

void Dressup::buildWardrobe() {
    auto column = eng::Layer::create();
    addChild(column, kWardrobeZ);
    wardrobe_ = column.get();
    const float vs = ViewScale();

    auto strip = eng::Sprite::create("Dressup_left_panel.png");
    strip->setPosition(688 * POSX(), 593 * POSY() + 22);
    strip->setScale(vs);
    column->addChild(strip);

    // Both arrows reuse the sideways pictures, turned by a quarter. The opacity also decides
    // whether an arrow can be pressed: next gets 255 and previous 150, because the column opens on
    // its first page.
    auto addArrow = [&](const char* picture, float y, uint8_t opacity) {
        auto arrow = eng::Sprite::create(picture);
        arrow->setPosition(710 * POSX(), y);
        arrow->setScale(vs);
        arrow->setRotation(90);
        arrow->setOpacity(opacity);
        column->addChild(arrow, kThumbnailArrowZ);
        return arrow.get();
    };
    thumbsNext_ = addArrow("HS_Right_Arrow.png", 214 * POSY() + 22, 255);
    thumbsPrevious_ = addArrow("HS_Left_Arrow.png", 959 * POSY() + 28.6f, 150);

    for (int c = 1; c <= kCategories; ++c) {
        for (int i = 1; i <= kItems; ++i) {
            // Thumbnails get their pictures when first shown (showThumbnail): the hidden
            // 59 are a third of the pixels a cold build would otherwise decode.
            auto thumb = eng::Sprite::create();
            // All 63 sprites are made now, so thumbnail() has a node for every category and item.
            // Pages share places, so visibility tells pressThumbnails() which one was hit.
            thumb->setPosition(thumbnailPlace(i));
            thumb->setScale(0);
            thumb->setVisible(false);
            column->addChild(thumb);
            thumbs_[static_cast<size_t>(c - 1)][static_cast<size_t>(i - 1)] = thumb.get();
        }
    }
    for (int i = 1; i <= 4; ++i) {
        showThumbnail(1, i);
        thumbnail(1, i)->setScale(vs);
    }
    // The column waits to the right and slides in between 0.5 and 1.0 s. While that action runs
    // pressCategoryButton() ignores presses, so a second slide cannot start on top of it.
    column->setPosition(200 * POSX(), 0);
    column->runAction(eng::Sequence::create(eng::DelayTime::create(0.5),
                                            eng::MoveTo::create(0.5, eng::Vec2{0, 0})));
    category_ = 1;
}

void Dressup::buildCharacter() {
    auto layer = eng::Layer::create();
    addChild(layer, kCharacterZ);
    character_ = layer.get();
    eng::Layer& ch = *layer;
    // Categories count from 1 and the array from 0, so Footwear, 7, goes to index 6. Each of the
    // seven must be given a sprite below, since wearer() results are used without a null test.
    auto wear = [this](int c, eng::Sprite* s) { wearers_[static_cast<size_t>(c - 1)] = s; };

    addCharacterSprite(ch, "Dressup_Character.png", {370, 526}, 2);
    wear(Third, addHiddenWearer(ch, {373.5f, 615}, 2));
    wear(Footwear, addHiddenWearer(ch, {381, 233}, 2));
    buildLook();
    addCharacterSprite(ch, "Dressup_white_part.png", {351, 915}, 1);
    eyeballs_ = addCharacterSprite(ch, "Dressup_eye_ball.png", {351, 914}, 1);
    // With type 0 no saved picture is looked for. If savedLookSprite() returns null, eyebrows_
    // stays null and the plain brow below takes its place; the lips work the same way.
    if (flgEyeBraw_type != 0) {
        if (auto saved = savedLookSprite("imageMackUpEyebarw.png")) {
            saved->setPosition(design(351, 928));
            saved->setScale(POSX() * 0.21f, POSY() * 0.2f);
            ch.addChild(saved, 2);
            eyebrows_ = saved.get();
        }
    }
    if (!eyebrows_) eyebrows_ = addCharacterSprite(ch, "Dressup_eye_brow.png", {353, 930}, 2);
    eyeliner_ = addCharacterSprite(ch, "Dressup_liner.png", {352, 915}, 2);
    eyelashes_ = addCharacterSprite(ch, "Dressup_defual.png", {351, 917}, 2);
    if (flgLips_type != 0) {
        if (auto saved = savedLookSprite("imageMackUpLipstic.png")) {
            saved->setPosition(design(352, 876));
            saved->setScale(POSX() * 0.21f, POSY() * 0.21f);
            ch.addChild(saved, 2);
            lips_ = saved.get();
        }
    }
    if (!lips_) lips_ = addCharacterSprite(ch, "Dressup_lips.png", {352, 876}, 2);
    // Hair and dress start visible with a default picture, because takeOff() swaps their picture
    // instead of hiding the sprite as it does for the other five.
    wear(Hair, addCharacterSprite(ch, "Dressup_Default-Hair.png", {349, 866}, 10));
    wear(Dress, addCharacterSprite(ch, "Dressup_1_Def.png", {374, 535}, 3));
    wear(Necklace, addHiddenWearer(ch, {357, 825}, 9));
    wear(Earrings, addHiddenWearer(ch, {352, 874}, 20));
    wear(Sixth, addHiddenWearer(ch, {222, 492}, 20));
    addCharacterSprite(ch, "Dressup_shadow.png", {379, 182}, 1);
}

// The face and the eye shadow, from the makeup table's saved pictures where it left some.
void Dressup::buildLook() {
    eng::Layer& ch = *character_;
    if (flgBlush_type != 0) {
        if (auto saved = savedLookSprite("imageBlushSet1.png")) {
            saved->setPosition(design(351, 885));
            saved->setScale(POSX() * 0.22f, POSY() * 0.215f);
            ch.addChild(saved, 2);
            face_ = saved.get();
        }
    }
    if (!face_) face_ = addCharacterSprite(ch, "Dressup_face.png", {352, 917}, 2);
    if (flgEyeShadow_type != 0) {
        if (auto saved = savedLookSprite("imageMackUpEyeShadow.png")) {
            saved->setPosition(design(352, 909));
            saved->setScale(POSX() * 0.22f, POSY() * 0.2f);
            ch.addChild(saved, 2);
            eyeShadow_ = saved.get();
        }
    }
}

namespace {

// The look files' pixel sizes are their regions of the design frame, int(w × POSX) by
// int(h × POSY): the makeup table saved them in this process, on this screen.
struct LookFileSize {
    const char* name;
    float width, height;
};
constexpr LookFileSize kLookFileSizes[] = {{"imageMackUpEyebarw.png", 374, 59},
                                           {"imageMackUpEyeShadow.png", 399, 220},
                                           {"imageMackUpLipstic.png", 156, 68},
                                           {"imageBlushSet1.png", 768, 871}};

}  // namespace

eng::Ptr<eng::Sprite> Dressup::savedLookSprite(const char* fileName) {
    eng::Engine& engine = eng::Engine::current();
    const std::optional<std::string> path = engine.files().writablePath(fileName);
    if (!path) {
        VM_LOGE(kTag, "no place for the saved look \"%s\"; the plain part stands in", fileName);
        return nullptr;
    }
    VM_LOGD(kTag, "saved look: %s", path->c_str());
    // A type number without its picture (never written, or damaged) would show the cache's
    // placeholder checks on her face; the plain part of the face is the honest stand-in.
    std::string why;
    eng::Ptr<eng::Texture> picture = engine.textures().tryLoad(*path, &why);
    if (!picture) {
        VM_LOGE(kTag, "saved look \"%s\" cannot be shown (%s); the plain part stands in",
                path->c_str(), why.c_str());
        return nullptr;
    }
    // A picture of another size is not the look (a file put there by hand, or one of another
    // part): scaled as the look is, it would cover her face or shrink to a speck.
    for (const LookFileSize& size : kLookFileSizes) {
        if (std::string_view(size.name) != fileName) continue;
        // The cast cuts off the fraction and the match is exact. With POSY() at 1.5 the brow's
        // height of 59 gives 88.5 and so 88; rounding to 89 would reject a file saved at 88.
        const int w = static_cast<int>(size.width * POSX());
        const int h = static_cast<int>(size.height * POSY());
        if (picture->width() != w || picture->height() != h) {
            VM_LOGE(kTag,
                    "saved look \"%s\" cannot be shown (%d x %d pixels, not %d x %d); the "
                    "plain part stands in",
                    path->c_str(), picture->width(), picture->height(), w, h);
            return nullptr;
        }
    }
    return eng::Sprite::create(*path);
}

// Items worn on an earlier visit, and the makeup table's choices that the wardrobe shares.
void Dressup::wearEarlierChoices() {
    // preValue is indexed by wardrobe category, while preValue12 has its own numbering: hair at 1,
    // eyeballs at 2, earrings at 11, necklace at 12. Nothing here sets done_, so items carried
    // over do not count towards the complete look.
    if (int n = carried(preValue, Dress)) wearer(Dress)->setTexture(itemPicture(Dress, n));
    for (int c : {Sixth, Third, Footwear}) {
        if (int n = carried(preValue, c)) {
            wearer(c)->setVisible(true);
            wearer(c)->setTexture(itemPicture(c, n));
        }
    }
    if (int n = carried(preValue12, 1)) {
        wearer(Hair)->setTexture(itemPicture(Hair, n));
        // Copied into the wardrobe's own table so that tapThumbnail() knows the item is worn: with
        // n at 3, a tap on hair 3 takes it off. Earrings and necklace do the same below.
        preValue[Hair] = n;
    }
    // eyeliner_no picks both the entry and the file: with eyeliner_no at 3 and 5 stored there, the
    // picture is dressup_maintain_3_5.png. The eyelashes follow the same pattern.
    if (int n = carried(preValue12, eyeliner_no)) {
        eyeliner_->setTexture("dressup_maintain_" + std::to_string(eyeliner_no) + "_" +
                              std::to_string(n) + ".png");
    }
    if (int n = carried(preValue12, eyelash_no)) {
        eyelashes_->setTexture("dressup_main_" + std::to_string(eyelash_no) + "_" +
                               std::to_string(n) + ".png");
    }
    if (int n = carried(preValue12, 2))
        eyeballs_->setTexture("dressup_Lence_" + std::to_string(n) + ".png");
    if (int n = carried(preValue12, 11)) {
        wearer(Earrings)->setVisible(true);
        wearer(Earrings)->setTexture(itemPicture(Earrings, n));
        preValue[Earrings] = n;
    }
    if (int n = carried(preValue12, 12)) {
        wearer(Necklace)->setVisible(true);
        wearer(Necklace)->setTexture(itemPicture(Necklace, n));
        preValue[Necklace] = n;
    }
}

void Dressup::onBackKey() {
    // Off at once, so that a second press during the 1.5 s change of screen cannot ask for it
    // again; the timer turns the key back on after 3 s.
    setBackKeyEnabled(false);
    scheduleOnce("start_keyback", 3.0f, [this](float) { start_keyback(); });
    eng::Engine::current().audio().stopAllEffects();
    goToScreen(Screen::Chooser, 1.5);
}

void Dressup::start_keyback() {
    setBackKeyEnabled(true);
}

void Dressup::start_touch() {
    setTouchEnabled(true);
}

void Dressup::actionfinished() {
    arrowsBusy_ = false;
}

void Dressup::EyeRotation() {
    const eng::Vec2 centre{My_ScreenSize.width / 2, My_ScreenSize.height / 2};
    // The eyes move by a hundredth of the touch's distance from the screen centre: 200 points to
    // the right shifts them by 2. Counting from the resting place each time keeps repeated moves
    // from adding up.
    eyeballs_->setPosition(design(351, 914) + (touchPoint_ - centre) * 0.01f);
}

void Dressup::StopEyeRotation() {
    eyeballs_->setPosition(design(351, 914));
}

void Dressup::prepareShareCapture() {
    wardrobe_->setPosition(200 * POSX(), 0);
    doneButton_->setVisible(false);
    categoryPanel_->setPosition(0, -300);
}

void Dressup::restoreAfterShareCapture() {
    // After the finish the wardrobe and the panel are meant to stay away, so nothing is put back.
    if (finished_) return;
    doneButton_->setVisible(true);
    wardrobe_->setPosition(0, 0);
    categoryPanel_->setPosition(0, 0);
}

}  // namespace vm
