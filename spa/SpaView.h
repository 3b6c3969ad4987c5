#pragma once

#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "spa/SpaLayout.h"

namespace eng {
class ParticleSystem;
}

namespace vm {

class HintAnimation;
class ParticleSetup;
class SettingPanal;

// The spa (activity 2): the girl's face in close-up, her hair in a towel, and a strip of
// eight tool pages along the bottom. Tools are dragged from the current page onto the face:
// soap and two masks are rubbed on through a cover canvas that holds a copy of the bare face
// over the mask, the shower washes a mask off and leaves water drops, the towel wipes them,
// the steamer steams; the detail tools take pimples and stray hairs away, put cucumbers on
// the eyes, clean the dots and powder the face. Nineteen step flags keep the progress; when
// all are set the girl says her closing line and the panel's next button pulses.
class SpaView : public eng::Layer {
  public:
    // The tools, in the order a move or a touch end looks for the one in hand.
    enum Tool {
        Soap,
        GreenMask,
        CreamMask,
        PimpleRemover,
        Tweezers,
        Cucumber,
        DotCleaner,
        Powder1,
        Powder2,
        Steamer,
        Shower,
        Towel,
        kToolCount
    };

    static constexpr int kPanelZ = 100000;

    static eng::Ptr<SpaView> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "SpaView"; }

    void onTouchesBegan(const std::vector<eng::Touch>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch>& touches) override;
    // Back to the activity chooser through a 1.5 s round fade, the effects silenced.
    void onBackKey() override;

    // Building steps.
    void setBottomPanel();
    void Set_MoveableItems();
    // Empties the cover canvas (and forgets the rubbed spots) / fills it with the bare face
    // as it stands, when it was emptied since the last fill.
    void clearRenderTexture();
    void setRenderTexture();
    // The page reset, run on every page change.
    void resetMeth();
    // The blink cycle: eyes closed for 0.4 s every 5 s / eyes closed until the next start.
    void setEyeBlink();
    void stopEyeBlink();
    // The hand gliding from the soap to the face.
    void StartingIndication();
    void StartingVocal();
    void EndingVocal();
    // Stops the gated working sound and opens the gate again.
    void setIsSFX();
    void showerMoveSFX();
    void start_keyback();
    void start_touch();

    // Periodic checks while a tool is held.
    void changeOpacity();
    void SteamerMeth();
    void DotsRemoveMeth();
    // The water drops start to run down and shrink; wet until the towel or a reset stops them.
    void setDropAnimation();
    // The towel's step flag of the current page.
    void TowelComMeth();
    // The tweezers' pinch.
    void setEyeBrowRemoverAnimation();

    // --- state and nodes, for the tests, the benchmarks and the runner ----------------------
    int toolPage() const { return toolPage_; }
    bool inHand(Tool t) const { return inHand_[t]; }
    bool step(int n) const { return steps_[static_cast<size_t>(n - 1)]; }
    bool isFinished() const { return finished_; }
    int rubbingCount() const { return rubCount_; }
    bool rubSpotDone(int i) const { return rubSpots_[static_cast<size_t>(i)]; }
    int steamCount() const { return steamCount_; }
    bool powderSpotDone(int i) const { return powderSpots_[static_cast<size_t>(i)]; }
    bool canvasNeedsFill() const { return canvasNeedsFill_; }
    bool soapApplied() const { return soapApplied_; }
    bool greenMaskApplied() const { return greenApplied_; }
    bool creamMaskApplied() const { return creamApplied_; }
    bool checkScheduled() const { return checkScheduled_; }
    bool soundGateClosed() const { return gateClosed_; }
    bool hairsDone(int side) const { return hairsDone_[static_cast<size_t>(side)]; }
    bool cucumberPlaced(int side) const { return cucumberPlaced_[static_cast<size_t>(side)]; }
    bool dotsDone(int side) const { return dotsDone_[static_cast<size_t>(side)]; }
    // Sets step flag n, as playing it would (for tests that start late in the treatment).
    void markStep(int n) { steps_[static_cast<size_t>(n - 1)] = true; }

    eng::Sprite* background() const { return background_; }
    eng::Layer* characterLayer() const { return character_; }
    eng::RenderTexture* coverCanvas() const { return canvas_; }
    eng::Sprite* eraserBrush() const { return eraser_; }
    eng::Sprite* whitePart() const { return whitePart_; }
    eng::Sprite* eyeball() const { return eyeball_; }
    eng::Sprite* characterBack() const { return back_; }
    eng::Sprite* eyeLash() const { return eyeLash_; }
    eng::Sprite* closedEyes() const { return closedEyes_; }
    eng::Sprite* darkCircle(int side) const { return dark_[static_cast<size_t>(side)]; }
    eng::Sprite* greenDirt() const { return greenDirt_; }
    eng::Sprite* soapDirt() const { return soapDirt_; }
    eng::Sprite* dots(int side) const { return dots_[static_cast<size_t>(side)]; }
    eng::Sprite* pimple(int k) const { return pimples_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* hair(int side, int k) const {
        return hairs_[static_cast<size_t>(side)][static_cast<size_t>(k - 1)];
    }
    eng::Sprite* soapFoam() const { return soapFoam_; }
    eng::Sprite* greenMask() const { return greenMask_; }
    eng::Sprite* creamMask() const { return creamMask_; }

    eng::Layer* toolStrip() const { return strip_; }
    eng::Sprite* nextButton() const { return next_; }
    eng::Sprite* previousButton() const { return previous_; }
    eng::Sprite* soapImage(int k) const { return soapImages_[static_cast<size_t>(k - 1)]; }
    // The shower and towel images by page; nothing on a page without one.
    eng::Sprite* showerImage(int page) const;
    eng::Sprite* towelImage(int page) const;
    eng::Sprite* greenMaskImage(int k) const { return greenImages_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* creamMaskImage(int k) const { return creamImages_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* steamerImage() const { return steamerImage_; }
    eng::Sprite* pimpleRemoverImage() const { return removerImage_; }
    eng::Sprite* tweezerImage() const { return tweezerImage_; }
    eng::Sprite* cucumberImage(int k) const { return cucumberImages_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* dotCleanerImage(int k) const { return dotImages_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* powder1Image(int k) const { return powder1Images_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* powder2Image(int k) const { return powder2Images_[static_cast<size_t>(k - 1)]; }

    eng::Sprite* inHandSoap() const { return soap_; }
    eng::Sprite* maskBrush() const { return brush_; }
    eng::Sprite* inHandShower() const { return shower_; }
    eng::Sprite* showerDummy() const { return showerDummy_; }
    eng::ParticleSystem* showerSpray() const { return spray_; }
    eng::ParticleSystem* soapBubbles() const { return bubbles_; }
    eng::Sprite* drop(int i) const { return drops_[static_cast<size_t>(i)]; }
    eng::Sprite* inHandTowel() const { return towel_; }
    eng::Sprite* towelDummy() const { return towelDummy_; }
    eng::Sprite* inHandSteamer() const { return steamer_; }
    eng::ParticleSystem* steam() const { return steam_; }
    eng::Sprite* pimpleRemover() const { return remover_; }
    eng::Sprite* removerTip() const { return removerTip_; }
    eng::Sprite* inHandTweezers() const { return tweezers_; }
    eng::Sprite* inHandSlice() const { return slice_; }
    eng::Sprite* cucumberRing(int side) const { return rings_[static_cast<size_t>(side)]; }
    eng::Sprite* faceCucumber(int side) const { return faceCucumbers_[static_cast<size_t>(side)]; }
    eng::Sprite* inHandDotCleaner() const { return dotCleaner_; }
    eng::Sprite* dotTarget(int side) const { return dotTargets_[static_cast<size_t>(side)]; }
    eng::Sprite* inHandPowder1() const { return powder1_; }
    eng::Sprite* inHandPowder2() const { return powder2_; }
    eng::ParticleSystem* powderSparkle() const { return sparkle_; }

    SettingPanal* settingPanal() const { return panel_; }
    ParticleSetup* completionEffects() const { return effects_; }
    HintAnimation* mainHint() const { return hint_; }
    HintAnimation* pimpleHint(int k) const { return pimpleHints_[static_cast<size_t>(k - 1)]; }
    HintAnimation* eyebrowHint(int side) const { return browHints_[static_cast<size_t>(side)]; }
    HintAnimation* dotHint(int side) const { return dotHints_[static_cast<size_t>(side)]; }

    // Sides of the face, as the players sees her: her right eye on the left.
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

  private:
    SpaView() = default;
    void onTouchesDropped() override;

    // Building.
    void addHints();
    void addFace();
    eng::Sprite* addFacePart(const spa::FacePart& part);
    eng::Sprite* addToolImage(const char* file, int page, eng::Vec2 at, uint8_t opacity,
                              bool dropped = true, int z = 0);
    // A sprite that follows the finger, hidden and parked. A `lazy` one gets its picture
    // the first time it is shown (reveal): a cold build then decodes only what is on view.
    eng::Sprite* addInHand(const char* file, int z, bool lazy = false);
    static void reveal(eng::Sprite* sprite);
    // An emitter parked far away; `emitting` false starts it stopped.
    eng::ParticleSystem* addParticles(const char* file, int z, bool emitting = false);

    // Touches: the page buttons, the pick-up of the current page, the held tool's move, the
    // common end and the put-back.
    bool turnPage(eng::Vec2 at);
    void pickUp(eng::Vec2 at, eng::Vec2 onStrip);
    void moveHeld(eng::Vec2 at, eng::Vec2 previous);
    void endTouch();
    void putBack(Tool t);
    // The steps every pick-up shares: the tap sound, the in-hand flag, the panel image out.
    void takeTool(Tool t, eng::Sprite* panelImage);
    int heldTool() const;
    void checkFinish();
    void burstAt(eng::Vec2 designPoint);
    // Plays a working sound when the gate is open and closes it for `seconds`.
    void gatedSound(const char* file, float seconds);
    void stopDrops();
    bool anyDropWet() const;
    void park(eng::Node* node);

    // The washing tools.
    void pickUpRubbing(Tool t, eng::Vec2 at);
    void rub(Tool t, eng::Vec2 at, eng::Vec2 previous);
    void completeRubbing(Tool t);
    void putBackRubbing(Tool t);
    void pickUpShower(eng::Vec2 at);
    void moveShower(eng::Vec2 at);
    void finishShower();
    void putBackShower();
    void pickUpTowel(eng::Vec2 at);
    void moveTowel(eng::Vec2 at);
    void finishTowel();
    void putBackTowel();
    void pickUpSteamer(eng::Vec2 at);
    void moveSteamer(eng::Vec2 at);
    void finishSteamer();
    void putBackSteamer();
    eng::Sprite* maskOf(Tool t) const;
    eng::Sprite* rubbingImageOf(Tool t) const;

    // The detail tools.
    void pickUpRemover(eng::Vec2 at);
    void moveRemover(eng::Vec2 at);
    void putBackRemover();
    void pickUpTweezers(eng::Vec2 at);
    void moveTweezers(eng::Vec2 at);
    void putBackTweezers();
    bool pickUpSlice(eng::Vec2 at, eng::Vec2 onStrip);
    void moveSlice(eng::Vec2 at);
    void placeCucumber(int side);
    void putBackSlice();
    void pickUpDotCleaner(eng::Vec2 at);
    void moveDotCleaner(eng::Vec2 at);
    void putBackDotCleaner();
    void pickUpPowder(Tool t, eng::Vec2 at);
    void movePowder(Tool t, eng::Vec2 at);
    void putBackPowder(Tool t);

    int toolPage_ = 0;
    std::array<bool, kToolCount> inHand_{};
    bool checkScheduled_ = false;
    std::array<bool, spa::kRubSpots> rubSpots_{};
    int rubCount_ = 0;
    std::array<bool, spa::kRubSpots> steamSpots_{};
    int steamCount_ = 0;
    std::array<bool, spa::kPowderSpots> powderSpots_{};
    bool canvasNeedsFill_ = false;
    bool soapApplied_ = false;
    bool greenApplied_ = false;
    bool creamApplied_ = false;
    bool gateClosed_ = false;
    unsigned gatedEffect_ = 0;
    unsigned showerSound_ = 0;
    std::array<bool, spa::kSteps> steps_{};
    bool finished_ = false;
    std::array<bool, 2> hairsDone_{};
    std::array<bool, 2> cucumberPlaced_{};
    std::array<bool, 2> dotsDone_{};
    std::array<bool, 2> dotBurstShown_{};

    eng::Sprite* background_ = nullptr;
    eng::Layer* character_ = nullptr;
    eng::RenderTexture* canvas_ = nullptr;
    eng::Sprite* eraser_ = nullptr;
    eng::Sprite* whitePart_ = nullptr;
    eng::Sprite* eyeball_ = nullptr;
    eng::Sprite* back_ = nullptr;
    eng::Sprite* eyeLash_ = nullptr;
    eng::Sprite* eyeLiner_ = nullptr;
    eng::Sprite* closedEyes_ = nullptr;
    std::array<eng::Sprite*, 2> dark_{};
    eng::Sprite* greenDirt_ = nullptr;
    eng::Sprite* soapDirt_ = nullptr;
    std::array<eng::Sprite*, 2> dots_{};
    std::array<eng::Sprite*, spa::kPimples> pimples_{};
    std::array<std::array<eng::Sprite*, spa::kHairsPerSide>, 2> hairs_{};
    eng::Sprite* soapFoam_ = nullptr;
    eng::Sprite* greenMask_ = nullptr;
    eng::Sprite* creamMask_ = nullptr;

    eng::Sprite* panelBackground_ = nullptr;
    eng::Sprite* next_ = nullptr;
    eng::Sprite* previous_ = nullptr;
    eng::Layer* strip_ = nullptr;
    std::array<eng::Sprite*, 4> soapImages_{};
    std::array<eng::Sprite*, 4> showerImages_{};
    std::array<eng::Sprite*, 5> towelImages_{};
    std::array<eng::Sprite*, 2> greenImages_{};
    eng::Sprite* steamerImage_ = nullptr;
    eng::Sprite* removerImage_ = nullptr;
    eng::Sprite* tweezerImage_ = nullptr;
    std::array<eng::Sprite*, 2> creamImages_{};
    std::array<eng::Sprite*, 4> cucumberImages_{};
    std::array<eng::Sprite*, 2> dotImages_{};
    std::array<eng::Sprite*, 2> powder1Images_{};
    std::array<eng::Sprite*, 2> powder2Images_{};

    eng::Sprite* shower_ = nullptr;
    eng::Sprite* showerDummy_ = nullptr;
    eng::ParticleSystem* spray_ = nullptr;
    std::array<eng::Sprite*, spa::kDrops> drops_{};
    eng::Sprite* towelDummy_ = nullptr;
    eng::Sprite* towel_ = nullptr;
    eng::Sprite* soap_ = nullptr;
    eng::ParticleSystem* bubbles_ = nullptr;
    eng::Sprite* brush_ = nullptr;
    eng::Sprite* steamer_ = nullptr;
    eng::ParticleSystem* steam_ = nullptr;
    eng::Sprite* remover_ = nullptr;
    eng::Sprite* removerTip_ = nullptr;
    eng::Sprite* tweezers_ = nullptr;
    eng::Sprite* slice_ = nullptr;
    std::array<eng::Sprite*, 2> rings_{};
    std::array<eng::Sprite*, 2> faceCucumbers_{};
    eng::Sprite* dotCleaner_ = nullptr;
    std::array<eng::Sprite*, 2> dotTargets_{};
    eng::Sprite* powder1_ = nullptr;
    eng::Sprite* powder2_ = nullptr;
    eng::ParticleSystem* sparkle_ = nullptr;

    SettingPanal* panel_ = nullptr;
    ParticleSetup* effects_ = nullptr;
    HintAnimation* hint_ = nullptr;
    std::array<HintAnimation*, spa::kPimples> pimpleHints_{};
    std::array<HintAnimation*, 2> browHints_{};
    std::array<HintAnimation*, 2> dotHints_{};
};

}  // namespace vm
