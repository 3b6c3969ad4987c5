// The spa's tool strip: its eight pages of tool images, the page buttons and the page reset.
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "spa/SpaLayout.h"
#include "spa/SpaView.h"
#include "toolkit/HintAnimation.h"

namespace vm {
namespace {

// Lays out the tool strip and turns its pages. The pages sit side by side on one layer, a screen
// width apart, and a turn slides that layer while the background and the two buttons stay still on
// the view. A turn changes the page number first, then runs the reset, which reads the new number
// to decide on mask, blink and hint. Button opacity doubles as state: a dimmed button does not
// answer, which keeps the page number in range.
constexpr int kPanelBackgroundZ = 20;
constexpr int kPageButtonZ = 25;
constexpr int kStripZ = 20;

// Numbered images of one tool: "name1.png", "name2.png", ...
std::string numbered(const char* stem, int k) {
    return std::string(stem) + std::to_string(k) + ".png";
}

}  // namespace

// Places an image on its page by adding that many screen widths. With a width of 1000, an image at
// x 200 on page 2 lands at 2200; the strip at -2000 then shows it at 200.
eng::Sprite* SpaView::addToolImage(const char* file, int page, eng::Vec2 at, uint8_t opacity,
                                   bool dropped, int z) {
    // Cut to whole pixels: with POSY() at 1.25 the drop is 12, not 12.5.
    const float drop = dropped ? static_cast<float>(static_cast<int>(10 * POSY())) : 0.0f;
    auto sprite = eng::Sprite::create(file);
    sprite->setPosition(at.x * POSX() + static_cast<float>(page) * My_ScreenSize.width,
                        at.y * POSY() - drop);
    sprite->setScale(ViewScale());
    sprite->setOpacity(opacity);
    strip_->addChild(sprite, z);
    return sprite.get();
}

eng::Sprite* SpaView::showerImage(int page) const {
    for (size_t i = 0; i < spa::kShowerPages.size(); ++i) {
        if (spa::kShowerPages[i] == page) return showerImages_[i];
    }
    return nullptr;
}

eng::Sprite* SpaView::towelImage(int page) const {
    for (size_t i = 0; i < spa::kTowelPages.size(); ++i) {
        if (spa::kTowelPages[i] == page) return towelImages_[i];
    }
    return nullptr;
}

void SpaView::setBottomPanel() {
    using namespace spa;
    const float vs = ViewScale();
    auto panel = eng::Sprite::create("common_panel.png");
    panel->setPosition(My_ScreenSize.width * 0.5f, 25 * POSY());
    panel->setScale(POSX(), POSY() * 1.1f);
    addChild(panel, kPanelBackgroundZ);
    panelBackground_ = panel.get();

    const auto button = [&](const char* file, eng::Vec2 at, uint8_t opacity) {
        auto sprite = eng::Sprite::create(file);
        sprite->setPosition(at.x * POSX(), at.y * POSY());
        sprite->setScale(vs);
        sprite->setOpacity(opacity);
        addChild(sprite, kPageButtonZ);
        return sprite.get();
    };
    next_ = button("SpaV_NextBtn.png", kNextButton, 255);
    // 150 is below the 200 that turnPage asks for, so the first page cannot be left backwards.
    previous_ = button("SpaV_PreBtn.png", kPreviousButton, 150);

    auto strip = eng::Layer::create();
    strip->setPosition(-static_cast<float>(toolPage_) * My_ScreenSize.width, 0);
    addChild(strip, kStripZ);
    strip_ = strip.get();

    for (int k = 1; k <= 4; ++k) {
        const bool pulsing = k == 3;
        // Image 2 starts fully transparent, image 4 lies above its neighbours, and the pulsing
        // image 3 has its own place without the drop.
        soapImages_[static_cast<size_t>(k - 1)] = addToolImage(
            numbered("SpaV_Tool1_Soap", k).c_str(), 0, pulsing ? kSoapPulsingImage : kSoapImage,
            k == 2 ? 0 : 255, !pulsing, k == 4 ? 2 : 0);
    }
    soapImages_[2]->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.5, vs * 1.1f), eng::ScaleTo::create(0.5, vs))));
    for (size_t i = 0; i < kShowerPages.size(); ++i)
        showerImages_[i] = addToolImage("Panel_Shower.png", kShowerPages[i], kShowerImages[i], 255);
    // Towels start dimmed at 150; pickUp takes one only above 200.
    for (size_t i = 0; i < kTowelPages.size(); ++i)
        towelImages_[i] =
            addToolImage("SpaV_Tool1_Towel.png", kTowelPages[i], kTowelImages[i], 150);
    for (int k = 1; k <= 2; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        greenImages_[i] =
            addToolImage(numbered("SpaV_Tool2_Scrub_Mask", k).c_str(), 1, kGreenMaskImages[i], 255);
        creamImages_[i] =
            addToolImage(numbered("SpaV_Tool5_Scrub_Mask", k).c_str(), 4, kCreamMaskImages[i], 255);
        dotImages_[i] = addToolImage(numbered("SpaV_Tool7_DotCleaner", k).c_str(), 6,
                                     kDotCleanerImages[i], 255);
        powder1Images_[i] =
            addToolImage(numbered("SpaV_Tool7_Powder", k).c_str(), 6, kPowder1Images[i], 255);
        powder2Images_[i] =
            addToolImage(numbered("SpaV_Tool8_Powder", k).c_str(), 7, kPowder2Images[i], 255);
    }
    steamerImage_ = addToolImage("SpaV_Tool3_Steamer_penal.png", 2, kSteamerImage, 255);
    removerImage_ = addToolImage("SpaV_Tool4_Pimple_Remover.png", 3, kPimpleRemoverImage, 255);
    tweezerImage_ = addToolImage("SpaV_Tool4_Tweezer.png", 3, kTweezerImage, 255);
    for (int k = 1; k <= 4; ++k) {
        cucumberImages_[static_cast<size_t>(k - 1)] =
            addToolImage(numbered("SpaV_Tool6_Cucumbr", k).c_str(), 5,
                         kCucumberImages[static_cast<size_t>(k - 1)], 255);
    }
}

// The page buttons answer only at full opacity; a page change locks touches for 0.7 s so
// that a quick second tap does not skip a page.
bool SpaView::turnPage(eng::Vec2 at) {
    const bool forward = next_->opacity() > 200 && next_->boundingBox().containsPoint(at);
    const bool backward =
        !forward && previous_->opacity() > 200 && previous_->boundingBox().containsPoint(at);
    if (!forward && !backward) return false;
    eng::Engine::current().audio().playEffect("Other button.mp3");
    setTouchEnabled(false);
    // Outlasts the 0.5 s slide below by 0.2 s.
    scheduleOnce("start_touch", 0.7f, [this](float) { start_touch(); });
    if (forward) {
        previous_->setOpacity(255);
        // Changed before resetMeth, which would otherwise prepare the page being left.
        toolPage_ += 1;
        resetMeth();
        if (toolPage_ == spa::kPages - 1) next_->setOpacity(150);
    } else {
        next_->setOpacity(255);
        toolPage_ -= 1;
        resetMeth();
        if (toolPage_ == 0) previous_->setOpacity(150);
    }
    // Drops an unfinished slide so that two moves do not pull on the strip. The target is
    // absolute: page 3 ends at -3 widths wherever the slide began.
    strip_->stopAllActions();
    strip_->runAction(eng::MoveTo::create(
        0.5, eng::Vec2{-static_cast<float>(toolPage_) * My_ScreenSize.width, 0}));
    return true;
}

// Puts the tools' short-lived state back for the page now in toolPage_. The step flags are not
// cleared here, so finished steps survive a page turn.
void SpaView::resetMeth() {
    // Pages 4 and 6 are the neighbours of the cucumber page, so leaving it either way sets the
    // eyes blinking again.
    if (toolPage_ == 4 || toolPage_ == 6) setEyeBlink();
    powderSpots_.fill(false);
    stopDrops();
    for (eng::Sprite* towel : towelImages_)
        towel->setOpacity(150);
    soapApplied_ = greenApplied_ = creamApplied_ = false;
    steamCount_ = 0;
    cucumberPlaced_.fill(false);

    // MoveBy is relative, so the moves add up: after two page changes a cucumber is 2400 design
    // units lower, unless its position was set in between.
    for (eng::Sprite* cucumber : faceCucumbers_)
        cucumber->runAction(eng::MoveBy::create(1.0, eng::Vec2{0, -1200 * POSY()}));
    cucumberImages_[1]->setVisible(true);
    // Brought back only after 0.5 s, about when the strip has finished sliding.
    for (size_t i : {size_t{2}, size_t{3}}) {
        cucumberImages_[i]->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.5), eng::FadeTo::create(0.1, 255)));
    }

    // Must come before setRenderTexture, which does nothing unless the canvas was emptied first.
    clearRenderTexture();
    soapFoam_->setVisible(false);
    greenMask_->setVisible(false);
    creamMask_->setVisible(false);
    // Only pages 0, 1 and 4 have a mask to rub in; elsewhere the canvas stays empty and the live
    // face parts show.
    eng::Sprite* mask = toolPage_ == 0   ? soapFoam_
                        : toolPage_ == 1 ? greenMask_
                        : toolPage_ == 4 ? creamMask_
                                         : nullptr;
    if (mask) {
        // The cover goes on before the mask is shown, so the mask is seen only where the eraser
        // opens it.
        setRenderTexture();
        reveal(mask);
    }
    hint_->HideHint();
    if (toolPage_ == 0 && !step(1)) StartingIndication();
}

}  // namespace vm
