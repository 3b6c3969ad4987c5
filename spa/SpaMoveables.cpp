// What the spa's tools are made of: the sprites that follow the finger, their hit boxes and
// effects, the water drops, the cucumber targets, and the cover canvas with its eraser.
#include "engine/actions/Actions.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "spa/SpaLayout.h"
#include "spa/SpaView.h"

namespace vm {
namespace {

// Builds the nodes the tools work with, and fills or empties the cover canvas. The builder runs
// once from init, after the face, since it hangs nodes on the character layer; the tools start
// hidden and parked and wait in members for the pick-up and move methods. Emptying and filling the
// canvas share one flag: emptying raises it, and filling does its work only while it is raised.
constexpr int kInHandZ = 50;
constexpr int kEffectZ = 49;
constexpr int kDropZ = 48;
constexpr int kTowelDummyZ = 65;
constexpr int kSliceZ = 52;
constexpr int kSparkleZ = 59;
// Nodes at this depth are drawn before the character layer at z 0, so they can stay visible, with
// a box to test, without showing over the face.
constexpr int kBehindEverythingZ = -1000;
constexpr int kCanvasZ = 40;
constexpr int kFaceCucumberZ = 50;

eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

bool smallPhone() {
    return isIphone || isIphone5;
}

}  // namespace

void SpaView::Set_MoveableItems() {
    using namespace spa;
    const float vs = ViewScale();

    shower_ = addInHand("ph2_face_hower.png", kInHandZ, true);
    showerDummy_ = addInHand("DummyForShower.png", 0);
    showerDummy_->setAnchorPoint({0.5f, 0.8f});
    showerDummy_->setRotation(45);
    spray_ = addParticles("shower_view1_particle.plist", kEffectZ);
    for (size_t i = 0; i < drops_.size(); ++i) {
        drops_[i] = addInHand("SpaView_WaterDrop.png", kDropZ);
        drops_[i]->setPosition(design(kDropPlaces[i]));
    }
    towelDummy_ = addInHand("DummyMove.png", kTowelDummyZ);
    towelDummy_->setScale(vs * 1.2f);
    towel_ = addInHand("SpaV_Tool_Towel_on_Use.png", kInHandZ, true);
    soap_ = addInHand("SpaV_Tool1_Soap2.png", kInHandZ, true);
    bubbles_ =
        addParticles(smallPhone() ? "bubbleParticle_I5.plist" : "bubbleParticle.plist", kEffectZ);
    brush_ = addInHand("SpaV_Move_Brush1_in_Use.png", kInHandZ, true);
    steamer_ = addInHand("SpaV_Steamer_use.png", kInHandZ, true);
    steam_ = addParticles(smallPhone() ? "SteamI5.plist" : "steamSp.plist", kEffectZ, true);

    remover_ = addInHand("SpaV_Pimple_Remover.png", kInHandZ, true);
    removerTip_ = addInHand("hint-circle.png", kBehindEverythingZ);
    removerTip_->setScale(vs * 0.1f);
    removerTip_->setVisible(true);
    tweezers_ = addInHand("SpaV_TweezerUse_Open.png", kInHandZ, true);
    slice_ = addInHand("SpaV_Cucumber_L.png", kSliceZ, true);
    for (size_t side = 0; side < 2; ++side) {
        eng::Sprite* ring = addInHand("Round_indication.png", kInHandZ);
        ring->setPosition(design(kCucumberRings[side]));
        // The pulse runs from the build on, 0.3 s up and 0.3 s down, even while the ring is
        // hidden, so showing a ring needs no action of its own.
        ring->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(0.3, vs * 1.3f), eng::ScaleTo::create(0.3, vs))));
        rings_[side] = ring;

        auto cucumber =
            eng::Sprite::create(side == kLeft ? "SpaV_Cucumber_L.png" : "SpaV_Cucumber_R.png");
        cucumber->setPosition(design(kCucumberRings[side]));
        cucumber->setScale(vs);
        cucumber->setVisible(false);
        // A child of the character layer, unlike the slice in hand, and above the canvas there (50
        // over 40), so the cover cannot hide it.
        character_->addChild(cucumber, kFaceCucumberZ);
        faceCucumbers_[side] = cucumber.get();
    }
    dotCleaner_ = addInHand("SpaV_DotCleaner_Use.png", kInHandZ, true);
    for (size_t side = 0; side < 2; ++side) {
        eng::Sprite* target = addInHand("SpaV_Cucumber_L.png", kBehindEverythingZ);
        target->setPosition(design(kDotTargets[side]));
        target->setScale(vs * 0.5f);
        target->setVisible(true);
        dotTargets_[side] = target;
    }
    powder1_ = addInHand("SpaV_PowderUse.png", kInHandZ, true);
    powder2_ = addInHand("SpaV_Powder1Use.png", kInHandZ, true);
    sparkle_ = addParticles(smallPhone() ? "hairoilparticle1_I5.plist" : "hairoilparticle1.plist",
                            kSparkleZ, true);

    auto canvas = eng::RenderTexture::create(static_cast<int>(My_ScreenSize.width),
                                             static_cast<int>(My_ScreenSize.height));
    // A failed canvas leaves canvas_ null; init then returns false before the clear and fill,
    // which use it unchecked.
    if (canvas) {
        canvas->setPosition(My_ScreenSize.width * 0.5f, My_ScreenSize.height * 0.5f);
        character_->addChild(canvas, kCanvasZ);
        canvas_ = canvas.get();
    }
    // Drawn only into the canvas, where it takes away what lies under its opaque pixels.
    eraser_ = addInHand("DummyMove.png", -1);
    eraser_->setBlendFunc(eng::blend::kEraser);
    rubSpots_.fill(false);
    steamSpots_.fill(false);
    powderSpots_.fill(false);
}

void SpaView::clearRenderTexture() {
    canvas_->clear({0, 0, 0, 0});
    // Lets the next setRenderTexture draw. steamCount_ and the powder spots are left alone here;
    // resetMeth clears those itself.
    canvasNeedsFill_ = true;
    rubSpots_.fill(false);
    steamSpots_.fill(false);
    rubCount_ = 0;
}

// The bare face as it stands: blemishes taken away (parked or shrunk to nothing) stay out.
void SpaView::setRenderTexture() {
    // A second fill would paint the bare face back over what the eraser has already taken away.
    if (!canvasNeedsFill_) return;
    canvasNeedsFill_ = false;
    // The parts are drawn in the order listed, the order addFace adds them in, so later ones land
    // on top.
    canvas_->begin();
    for (eng::Sprite* part :
         {whitePart_, eyeball_, back_, greenDirt_, soapDirt_, dots_[kLeft], dots_[kRight]})
        canvas_->drawNode(*part);
    // The hairs share the pimples' loop, so there must be at least as many pimples as hairs per
    // side, or the last hairs would be missing from the cover.
    for (size_t k = 0; k < pimples_.size(); ++k) {
        canvas_->drawNode(*pimples_[k]);
        if (k < spa::kHairsPerSide) {
            canvas_->drawNode(*hairs_[kLeft][k]);
            canvas_->drawNode(*hairs_[kRight][k]);
        }
    }
    canvas_->end();
}

}  // namespace vm
