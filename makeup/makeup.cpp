/*
 * Builds the make-up table with the girl's face on it, brings back earlier choices, and runs the
 * timed voice lines, the back key and the eye movement. init fixes the order: buildCharacter
 * creates the sprites and cover canvases, and carryLook then changes their pictures, so it cannot
 * run earlier. The builders of the painted parts fill that part's PaintState, trying the saved
 * picture when its type flag is nonzero and otherwise using the default one. Node pointers are
 * kept raw, because the child lists own the nodes. Input and voice guards open later, through
 * named timers.
 */
#include "makeup/makeup.h"

#include <optional>
#include <string>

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
#include "toolkit/ParticleSetup.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using namespace makeup_table;

constexpr const char* kTag = "makeup";
constexpr int kCharacterZ = 1;
// Above the z 0 of the other face sprites, so the lip colour is drawn over the face and the hair
// whatever order they are added in.
constexpr int kLipsColourZ = 18;

// Turns design units into layout units, each axis with its own factor: with POSX() and POSY() both
// 0.5, (380, 563) becomes (190, 281.5).
eng::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

// A face sprite at a design point, drawn at the layout's scale.
eng::Sprite* addFaceSprite(eng::Node& layer, eng::Ptr<eng::Sprite> sprite, eng::Vec2 at,
                           int z = 0) {
    sprite->setPosition(design(at.x, at.y));
    sprite->setScale(POSX(), POSY());
    layer.addChild(sprite, z);
    return sprite.get();
}
eng::Sprite* addFaceSprite(eng::Node& layer, const std::string& picture, eng::Vec2 at, int z = 0) {
    return addFaceSprite(layer, eng::Sprite::create(picture), at, z);
}
// A saved look picture: placed at the centre of the region it was captured from, and not
// rescaled, since its pixels already carry the layout's scale. Each region has whole-pixel
// edges, so the picture lands on the pixels it was taken from.
eng::Sprite* addSavedSprite(eng::Node& layer, eng::Ptr<eng::Sprite> sprite, eng::Vec2 at,
                            int z = 0) {
    sprite->setPosition(design(at.x, at.y));
    layer.addChild(sprite, z);
    return sprite.get();
}

// The item number carried in an entry, or 0 for none.
int carried(const int (&entries)[kPreValueCount], int index) {
    if (index <= 0 || index >= kPreValueCount) return 0;
    return entries[index] > 0 ? entries[index] : 0;
}

}  // namespace

eng::Ptr<makeup> makeup::create() {
    eng::Ptr<makeup> layer(new makeup());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> makeup::scene() {
    return eng::Scene::holding(create());
}

bool makeup::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_makeup");
    setBackKeyEnabled(false);
    scheduleOnce("start_keyback", 3.0f, [this](float) { start_keyback(); });
    whichLevel = 3;
    setTouchMode(eng::TouchMode::Multi);
    // Touches stay off until the zero-delay timer fires, after init has built the sprites and
    // tools that the touch handlers work on.
    setTouchEnabled(false);
    scheduleOnce("start_touch", 0.0f, [this](float) { start_touch(); });

    panel_ = SettingPanal::attachTo(*this, kPanelZ);
    auto bursts = ParticleSetup::create();
    // Without the particle setup the screen still opens, and effects_ stays null, so its users
    // have to check it.
    if (bursts) {
        effects_ = bursts.get();
        addChild(bursts, kPanelZ);
    }

    background_ = addActivityBackground(*this, "makeup_I Pad Size.png");
    buildCharacter();
    carryLook();
    setBottomPanel();
    MoveTollSet();
    scheduleOnce("StartingVocal", 1.0f, [this](float) { StartingVocal(); });
    // Comes last because it dereferences background_ and works on the layer with its children
    // already in place.
    squeezeIntoActivityFrame(*this, *background_);
    return true;
}

// The caller must add the canvas to a node before dropping the returned pointer, since PaintState
// stores only a raw one. The size is cut to whole pixels; if that canvas cannot be made, a 768 by
// 1024 one is tried, still centred on the screen.
eng::Ptr<eng::RenderTexture> makeup::fullScreenCanvas() {
    auto canvas = eng::RenderTexture::create(static_cast<int>(My_ScreenSize.width),
                                             static_cast<int>(My_ScreenSize.height));
    if (!canvas) canvas = eng::RenderTexture::create(768, 1024);
    // A new render texture is transparent already.
    canvas->setPosition(My_ScreenSize.width / 2, My_ScreenSize.height / 2);
    return canvas;
}

void makeup::buildCharacter() {
    auto layer = eng::Layer::create();
    addChild(layer, kCharacterZ);
    character_ = layer.get();
    eng::Layer& ch = *layer;

    // Among sprites of equal z the order of these calls is the stacking order: the eyes lie under
    // the body, and the hair lies over the necklace but under the earrings.
    eyeWhite_ = addFaceSprite(ch, "makeup_Eye-Ehite-Part.png", {380, 563});
    eyeball_ = addFaceSprite(ch, "makeup_Defaul-Eye-ball.png", {386, 564});
    body_ = addFaceSprite(ch, "makeup_Character.png", {384, 434});
    buildBlush(ch);
    buildEyeShadow(ch);
    buildEyebrows(ch);
    eyeliner_ = addFaceSprite(ch, "makeup_Default-Eye-Liner.png", {384, 565});
    eyelashes_ = addFaceSprite(ch, "makeup_Eye-Lash.png", {384, 582});
    buildLips(ch);
    // The necklace and the earrings get their pictures when they are put on: a start
    // picture would never be seen, only decoded on every build.
    necklace_ = addFaceSprite(ch, eng::Sprite::create(), {375, 121});
    necklace_->setVisible(false);
    hair_ = addFaceSprite(ch, "makeup_Default-Hair.png", {377, 342});
    earrings_ = addFaceSprite(ch, eng::Sprite::create(), {388, 377});
    earrings_->setVisible(false);
}

void makeup::buildBlush(eng::Layer& ch) {
    PaintState& s = state(Part::Blush);
    const char* bare = partSpec(Part::Blush).basePicture;
    eng::Ptr<eng::Sprite> saved;
    // Any nonzero type asks for the saved picture; which number it is makes no difference here.
    if (flgBlush_type != 0) saved = savedLookSprite("imageBlushSet1.png");
    s.base =
        saved ? addSavedSprite(ch, saved, kBlushRegionCentre) : addFaceSprite(ch, bare, {384, 434});
    s.colour = addFaceSprite(ch, "Makeup_Blusher_8.png", {385, 410});
    s.copy = addFaceSprite(ch, "Makeup_Blusher_1.png", {385, 410});
    auto cover = fullScreenCanvas();
    // The cover takes the pixels of the base as it looks now, saved or bare. This has to happen
    // before the base is hidden and given the bare picture below, or a saved blush would be lost
    // from the face.
    cover->drawNode(*s.base);
    ch.addChild(cover);
    s.cover = cover.get();
    s.copy->setVisible(false);
    s.base->setVisible(false);
    // Later bakes start from the bare face, drawn where the bare face stands.
    s.base->setTexture(bare);
    s.base->setPosition(design(384, 434));
    s.base->setScale(POSX(), POSY());
}

void makeup::buildEyeShadow(eng::Layer& ch) {
    PaintState& s = state(Part::EyeShadow);
    eng::Ptr<eng::Sprite> saved;
    if (flgEyeShadow_type != 0) saved = savedLookSprite("imageMackUpEyeShadow.png");
    s.base = saved ? addSavedSprite(ch, saved, kEyeShadowRegionCentre)
                   : addFaceSprite(ch, partSpec(Part::EyeShadow).basePicture, {385, 568});
    s.colour = addFaceSprite(ch, "MV_Eye_Shadow_1.png", {385, 568});
    s.copy = addFaceSprite(ch, "MV_Eye_Shadow_1.png", {385, 568});
    auto cover = fullScreenCanvas();
    cover->drawNode(*s.base);
    ch.addChild(cover);
    s.cover = cover.get();
    s.copy->setVisible(false);
    s.base->setVisible(false);
}

void makeup::buildEyebrows(eng::Layer& ch) {
    PaintState& s = state(Part::Eyebrow);
    // The bare brow skin is only drawn by a bake, which gives it its picture.
    s.base = addFaceSprite(ch, eng::Sprite::create(), {384, 434});
    s.base->setVisible(false);
    eng::Ptr<eng::Sprite> saved;
    if (flgEyeBraw_type != 0) saved = savedLookSprite("imageMackUpEyebarw.png");
    if (saved) {
        s.colour = addSavedSprite(ch, saved, kEyebrowRegionCentre);
        // Shares the texture already loaded for the colour layer, so the saved file is not read a
        // second time.
        s.copy = addSavedSprite(ch, eng::Sprite::createWithTexture(saved->texture()),
                                kEyebrowRegionCentre);
    } else {
        s.colour = addFaceSprite(ch, "makeup_Default-Eye-Brow.png", {384, 632});
        s.copy = addFaceSprite(ch, "makeup_Default-Eye-Brow.png", {384, 632});
    }
    auto cover = fullScreenCanvas();
    // The cover is filled from the copy, not from the base as for blush and eye shadow, because
    // the base has no picture yet.
    cover->drawNode(*s.copy);
    ch.addChild(cover);
    s.cover = cover.get();
}

// Fills only the colour layer and its copy; base and cover are still null when this returns. The
// copy stays at z 0 while the colour goes to kLipsColourZ.
void makeup::buildLips(eng::Layer& ch) {
    PaintState& s = state(Part::Lips);
    eng::Ptr<eng::Sprite> saved;
    if (flgLips_type != 0) saved = savedLookSprite("imageMackUpLipstic.png");
    if (saved) {
        s.colour = addSavedSprite(ch, saved, kLipsRegionCentre, kLipsColourZ);
        s.copy =
            addSavedSprite(ch, eng::Sprite::createWithTexture(saved->texture()), kLipsRegionCentre);
    } else {
        s.colour = addFaceSprite(ch, "makeup_Default-Lips.png", {386, 398}, kLipsColourZ);
        s.copy = addFaceSprite(ch, "makeup_Default-Lips.png", {386, 398});
    }
}

eng::Ptr<eng::Sprite> makeup::savedLookSprite(const char* fileName) {
    eng::Engine& engine = eng::Engine::current();
    const std::optional<std::string> path = engine.files().writablePath(fileName);
    if (!path) {
        VM_LOGE(kTag, "no place for the saved look \"%s\"; the bare part stands in", fileName);
        return nullptr;
    }
    // A type number without its picture (never written, or damaged) would put the cache's
    // placeholder checks on her face; the bare part is the honest stand-in.
    if (!engine.textures().isLoadable(*path)) {
        VM_LOGE(kTag, "saved look \"%s\" cannot be shown; the bare part stands in", path->c_str());
        return nullptr;
    }
    return eng::Sprite::create(*path);
}

// The items chosen on an earlier visit here or in the dress-up come back on the face.
void makeup::carryLook() {
    if (int n = carried(preValue, 2)) {
        preValue12[11] = n;
        earrings_->setTexture(itemPicture(11, n));
        earrings_->setVisible(true);
    }
    if (int n = carried(preValue, 5)) {
        preValue12[12] = n;
        necklace_->setTexture(itemPicture(12, n));
        necklace_->setVisible(true);
    }
    if (int n = carried(preValue, 4)) {
        preValue12[1] = n;
        hair_->setTexture(itemPicture(1, n));
    }
    if (int n = carried(preValue12, 2)) eyeball_->setTexture(itemPicture(2, n));
    if (int n = carried(preValue12, eyeliner_no))
        eyeliner_->setTexture(itemPicture(eyeliner_no, n));
    if (int n = carried(preValue12, eyelash_no)) eyelashes_->setTexture(itemPicture(eyelash_no, n));
}

eng::Sprite* makeup::thumbnail(int row, int item) const {
    // Rows and items count from 1, so (1, 1) is thumbs_[0][0]. The row is checked first, so
    // rowItemCount is only asked about a valid one. A valid pair still gives null until its
    // thumbnail has been created.
    if (row < 1 || row > kRows || item < 1 || item > rowItemCount(row)) return nullptr;
    return thumbs_[static_cast<size_t>(row - 1)][static_cast<size_t>(item - 1)];
}

void makeup::StartingVocal() {
    eng::Engine::current().audio().playEffect("TIME TO DO MAKE UP.mp3");
    // init starts this line after 1 s, so appreciationAllowed_ turns true about 2.6 s after the
    // screen opens.
    scheduleOnce("stopAppreaciation", 1.6f, [this](float) { stopAppreaciation(); });
}

void makeup::EndingVocal() {
    // The flag stays up for the 3.5 s until vocal() clears it. It follows the timer, not the real
    // end of the sound.
    endingVoice_ = true;
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    audio.stopAllEffects();
    audio.playEffect("I AM LOOKING VERY BEAUTIFUL AND GORGEOUS NOW .mp3");
    scheduleOnce("vocal", 3.5f, [this](float) { vocal(); });
}

void makeup::vocal() {
    endingVoice_ = false;
}

void makeup::stopAppreaciation() {
    appreciationAllowed_ = true;
}

void makeup::start_touch() {
    setTouchEnabled(true);
}

void makeup::start_keyback() {
    setBackKeyEnabled(true);
}

void makeup::onBackKey() {
    // Switched off at once so that a second press cannot start another screen change. The 3 s
    // timer outlasts the 1.5 s fade, and it can reuse init's timer name because the key only works
    // after that timer has fired.
    setBackKeyEnabled(false);
    scheduleOnce("start_keyback", 3.0f, [this](float) { start_keyback(); });
    eng::Engine::current().audio().stopAllEffects();
    goToScreen(Screen::Chooser, 1.5);
}

// Moves the eyeball by a small share of the finger's distance from a point 5 design units above
// the screen centre: a finger 200 to the right shifts it by 2, or by 1 when isIphone5 is set. The
// shift starts from the rest position, so repeated calls do not add up.
void makeup::EyeRotation() {
    const float k = isIphone5 ? 0.005f : 0.01f;
    const eng::Vec2 centre{My_ScreenSize.width / 2, My_ScreenSize.height / 2 + 5 * POSY()};
    eyeball_->setPosition(design(386, 564) + (touchPoint_ - centre) * k);
}

void makeup::StopEyeRotation() {
    eyeball_->setPosition(design(386, 564));
}

}  // namespace vm
