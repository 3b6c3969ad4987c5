#pragma once

#include <array>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hairsalon/HairLayout.h"
#include "hairsalon/HairSalonTables.h"
#include "toolkit/SettingPanalHost.h"

namespace eng {
class SpriteBatchNode;
class ParticleSystem;
}  // namespace eng

namespace vm {

class SettingPanal;

// Switches for capturing strand layouts by hand: a strand follows the finger and the touch
// end logs its root as a source line, the touch end logs every strand's style, or the hair
// is hidden. The game builds every salon with all of them off.
struct HairAuthoringSwitches {
    bool placeFrontStrands = false;
    bool placeBackStrands = false;
    bool dumpStyle = false;
    bool hideHair = false;
};

// The hair salon (activity 1): the girl's face with about three hundred hair strands, a tool
// panel along the bottom and two arrows that step through six stages (wash, dress, cut,
// style, two of colour). The player taps a tool to pick it up and drags over the hair; each
// tool changes strands one by one. The face blinks and pulls faces, a hand hint shows what
// to do, voice lines praise the work, and the back key returns to the chooser.
//
// Strands are sprites of the character layer (squeezed to 0.7 of its height with the rest
// of the girl); touch points arrive in the salon layer's coordinates and the strand tests
// convert them into the character layer's, so every tool acts where the player sees hair.
class HairSalon : public eng::Layer, public SettingPanalHost {
  public:
    static constexpr int kPanelZ = 1000000;
    // Limits of the strand model: sprites and style codes per set, and rotation records.
    static constexpr size_t kStrandCapacity = 500;
    static constexpr size_t kRecordCapacity = 300;
    static constexpr int kFirstBubbleTag = 5000;
    static constexpr int kFirstDropTag = 2000;

    using AuthoringSwitches = HairAuthoringSwitches;

    static eng::Ptr<HairSalon> create();
    // A salon with another strand layout (more than 300 strands per set are cut to 300), or
    // with authoring switches on.
    static eng::Ptr<HairSalon> create(const HairLayout& layout, AuthoringSwitches switches = {});
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "HairSalon"; }

    // --- the strand model --------------------------------------------------------------
    // Root points in the character layer's coordinates; their lengths are the set sizes.
    std::vector<eng::Vec2> PositionsFrontHair;
    std::vector<eng::Vec2> PositionsBackHair;
    std::array<eng::Sprite*, kStrandCapacity> FrontHair{};
    std::array<eng::Sprite*, kStrandCapacity> BackHair{};
    // Style code per strand: 1 straight, 2 curl, 3 soft curl.
    std::array<int, kStrandCapacity> isFrontHairStraight{};
    std::array<int, kStrandCapacity> isBackHairStraight{};
    std::array<float, kRecordCapacity> previousFrontRotation{};
    std::array<float, kRecordCapacity> previousBackRotation{};
    // The drag bearing last applied by the towel or comb (kept for the authoring dump).
    std::array<float, kRecordCapacity> lastFrontDragAngle{};
    std::array<float, kRecordCapacity> lastBackDragAngle{};

    // The default angle, length and style of every strand; the pictures stay as they are.
    void SetDefaultHait();
    // Records the current rotation of every strand of both sets.
    void SetPreviousRotation();
    // A mathematical angle as a strand rotation: angle + 270 (the points are not used).
    static float changingAngleAccordingToCoordinateSystem(eng::Vec2 from, eng::Vec2 to,
                                                          float angle);
    // Whether a salon-layer point lies on the strand's picture, in the strand's own space.
    bool strandHit(const eng::Sprite* strand, eng::Vec2 point) const;
    // Whether the strand has not been removed by the trimmer.
    static bool isPresent(const eng::Sprite* strand);
    // The probe tests: its box against the strand's box, or around the strand's root.
    bool probeTouchesStrand(const eng::Sprite* strand) const;
    bool probeHoldsRoot(const eng::Sprite* strand) const;
    // The strand's box in the salon layer's coordinates.
    eng::Rect strandBox(const eng::Sprite* strand) const;

    // The switches as the salon was built with them; the game builds with all off.
    AuthoringSwitches authoring;

    // --- the panel -----------------------------------------------------------------------
    // Picks up panel tool n (1..12) or colour bottle k (1..12); onTap false is a stage entry.
    void selectTool(int n, bool onTap);
    void selectBottle(int k, bool onTap);
    // Puts the panel, the drag images and the hint at rest and clears every tool flag.
    void ResetAllFlag();
    // Silhouettes show under the visible items that stand still.
    void Check_Shadow();
    // Leaves the current stage for stage s: hides its items, shows those of s, selects the
    // first; the arrows show or hide at the ends.
    void enterStage(int s);

    // --- the girl and the hint -------------------------------------------------------------
    void Random_Animation();
    void EyeAnimation();
    void Happy_Animation();
    void Angry_Animation();
    void Sad_Animation();
    void Normal_Animation();
    void ShowHint();
    void ParticleOnHint();

    // --- the tools (each takes a salon-layer point) ----------------------------------------
    void Shampoo_Method(eng::Vec2 point);
    void Towel_Method(eng::Vec2 point);
    void Shower_Method(eng::Vec2 point);
    void HairOilMethod(eng::Vec2 point);
    void CombMethod(eng::Vec2 point);
    void BlowerMethod(eng::Vec2 point);
    void startDryerFlutter();
    void endDryerFlutter();
    void SccisorMethod(eng::Vec2 point);
    void TrimmerMethod(eng::Vec2 point);
    void RazorMethod(eng::Vec2 point);
    void ParticleGenerator(eng::Sprite* strand, eng::Vec2 point, float length);
    void StraightMethod(eng::Vec2 point);
    void CurlMethod(eng::Vec2 point);
    void SoftCurlMethod(eng::Vec2 point);
    void ColorMethod(eng::Vec2 point);

    // Transient nodes going away at the end of their fade or when wiped.
    void RemoveChildSeq(eng::Node* node);
    void RemoveChildBubble(eng::Node* node);
    void RemoveChildDrop(eng::Node* node);
    void removeAllBubblesAndDrops();

    // --- touches, keys ---------------------------------------------------------------------
    void onTouchesBegan(const std::vector<eng::Touch>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch>& touches) override;
    void onBackKey() override { keyBackClicked(); }
    void keyBackClicked();
    void manage_keyback();
    void setTrueAppritiationSound() { complimentAllowed_ = true; }

    // The share capture of a small device stretches the character layer, not the salon.
    eng::Node* shareStretchedLayer() override { return characterLayer_; }

    // --- state and nodes, for the runner and the tests -------------------------------------
    bool toolFlag(HairTool t) const { return flags_[static_cast<size_t>(t)]; }
    bool anyToolFlag() const;
    int currentStage() const { return stage_; }
    bool hintEnabled() const { return hintEnabled_; }
    bool complimentAllowed() const { return complimentAllowed_; }
    bool toolSoundMayStart() const { return toolSoundMayStart_; }
    bool usedTool() const { return usedTool_; }
    unsigned loopingSoundId() const { return loopingSound_; }
    int nextBubbleTag() const { return nextBubbleTag_; }
    int nextDropTag() const { return nextDropTag_; }
    eng::Color3 currentColour() const { return colour_; }
    eng::Vec2 touchStart() const { return touchStart_; }

    eng::Sprite* background() const { return background_; }
    eng::Sprite* panelBackground() const { return panelBackground_; }
    eng::Layer* characterLayer() const { return characterLayer_; }
    SettingPanal* settingPanal() const { return panel_; }
    eng::Sprite* tool(int n) const { return tools_[static_cast<size_t>(n - 1)]; }
    eng::Sprite* toolSilhouette(int n) const { return toolShadows_[static_cast<size_t>(n - 1)]; }
    eng::Sprite* bottleLiquid(int k) const { return liquids_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* bottleGlass(int k) const { return glasses_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* bottleSilhouette(int k) const {
        return bottleShadows_[static_cast<size_t>(k - 1)];
    }
    eng::Sprite* rightArrow() const { return rightArrow_; }
    eng::Sprite* leftArrow() const { return leftArrow_; }
    eng::Sprite* face(FacePart p) const { return face_[static_cast<size_t>(p)]; }
    eng::Sprite* probe() const { return probe_; }
    eng::Sprite* hintHand() const { return hintHand_; }
    eng::Sprite* shampooHand() const { return shampooHand_; }
    eng::Sprite* towel() const { return towel_; }
    eng::Sprite* showerHead() const { return showerHead_; }
    eng::Node* showerSpray() const { return showerSpray_; }
    eng::Node* dryerAir() const { return dryerAir_; }
    eng::Node* oilSparkle() const { return oilSparkle_; }
    eng::SpriteBatchNode* bubbles() const { return bubbles_; }
    eng::SpriteBatchNode* drops() const { return drops_; }

  private:
    HairSalon(const HairLayout& layout, AuthoringSwitches switches);
    ~HairSalon() override;

    void buildScene();
    void buildFace();
    void buildPanel();
    void buildDragImages();
    void buildStrands();
    void frame();
    void setFlag(HairTool t);
    void parkDragImages();
    // A parked particle system stops emitting; one a tool brings into view starts again.
    static void wake(eng::Node* system);
    void stopHint();
    void putFace(const char* brows, const char* mouth);
    // A strand test point: a salon-layer point in the character layer's coordinates.
    eng::Vec2 toHair(eng::Vec2 point) const;
    eng::Vec2 hairToSalon(eng::Vec2 point) const;

    // Tool helpers.
    void dragRotate(eng::Sprite* strand, bool front, size_t i, eng::Vec2 point);
    void makeBubble(eng::Vec2 at);
    void makeDrop(const eng::Sprite* strand);
    void wipe(eng::SpriteBatchNode* batch, int firstTag, int endTag, const eng::Rect& box);
    enum class Cutter { Scissors, Trimmer, Razor };
    void cut(Cutter cutter, eng::Vec2 point);
    void style(eng::Vec2 point, int code);
    void turnAwayFrom(eng::Vec2 hairPoint, bool front);

    // Touch steps.
    void runTools(eng::Vec2 point);
    void trackEyes(eng::Vec2 point);
    bool tapArrows(eng::Vec2 point);
    bool tapTools(eng::Vec2 point);
    bool tapBottles(eng::Vec2 point);
    void releaseTouch();
    bool tapped(const eng::Node* node, eng::Vec2 point) const;
    void logTouchEnd(eng::Vec2 point);

    HairLayout layout_;
    std::array<bool, kHairToolCount> flags_{};
    int stage_ = 1;
    unsigned loopingSound_ = 0;
    bool hintEnabled_ = true;
    bool complimentAllowed_ = true;
    bool toolSoundMayStart_ = true;
    bool usedTool_ = false;
    int nextBubbleTag_ = kFirstBubbleTag;
    int nextDropTag_ = kFirstDropTag;
    eng::Color3 colour_{};
    eng::Vec2 touchStart_;
    eng::Vec2 lastPoint_;

    eng::Sprite* background_ = nullptr;
    eng::Sprite* panelBackground_ = nullptr;
    eng::Layer* characterLayer_ = nullptr;
    SettingPanal* panel_ = nullptr;
    std::array<eng::Sprite*, kPanelToolCount> tools_{};
    std::array<eng::Sprite*, kPanelToolCount> toolShadows_{};
    std::array<eng::Sprite*, kBottleCount> liquids_{};
    std::array<eng::Sprite*, kBottleCount> glasses_{};
    std::array<eng::Sprite*, kBottleCount> bottleShadows_{};
    eng::Sprite* rightArrow_ = nullptr;
    eng::Sprite* leftArrow_ = nullptr;
    std::array<eng::Sprite*, kFacePartCount> face_{};
    eng::Sprite* probe_ = nullptr;
    eng::Sprite* hintHand_ = nullptr;
    eng::Sprite* shampooHand_ = nullptr;
    eng::Sprite* towel_ = nullptr;
    eng::Sprite* showerHead_ = nullptr;
    eng::Node* showerSpray_ = nullptr;
    eng::Node* dryerAir_ = nullptr;
    eng::Node* oilSparkle_ = nullptr;
    eng::SpriteBatchNode* bubbles_ = nullptr;
    eng::SpriteBatchNode* drops_ = nullptr;
};

}  // namespace vm
