#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/PngSaveBatch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "makeup/MakeupCatalogue.h"
#include "makeup/MakeupPlaces.h"
#include "toolkit/SettingPanalHost.h"

namespace vm {

class ParticleSetup;
class SettingPanal;

// The makeup table (activity 3): a close-up of the girl's face. Eight pages of tools along
// the bottom, an item column on the right. Items (hair, lenses, eyeliner, eyelashes,
// earrings, necklace) fly onto her and a second tap takes them off; blush, eye shadow,
// eyebrows and lipstick are painted by dragging an applier, which erases a cover canvas
// holding the bare part so that the colour layer under it shows, and removed the same way
// with a cotton pad. Leaving through the settings panel saves the painted parts as four
// pictures that the next visit and the dress-up read back.
class makeup : public eng::Layer, public SettingPanalHost {
  public:
    using Part = makeup_table::Part;
    using Tool = makeup_table::Tool;
    using Mode = makeup_table::Mode;
    using Done = makeup_table::Done;

    static constexpr int kPanelZ = 100000;
    static constexpr int kToolPages = makeup_table::kToolPages;

    static eng::Ptr<makeup> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "makeup"; }

    void onTouchesBegan(const std::vector<eng::Touch>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch>& touches) override;
    // Back to the activity chooser through a 1.5 s round fade; the look is not saved.
    void onBackKey() override;

    // Saves part `part` of the look (1 eyebrows, 2 eye shadow, 3 lips, 4 blush) as its
    // picture in the writable folder; any other number only empties the texture cache.
    void saveImages(int part);
    // The panel leaving the table saves the four parts in order; their pictures are written
    // at the same time, and all are on the disk (or failed, each with its line) on return.
    void saveLook() override;

    // Builds the bottom panel with its eight tool pages and the item column.
    void setBottomPanel();
    // Builds the painting objects: markers, in-hand tools, canvases, brush, dots.
    void MoveTollSet();
    // Items 1 to 4 of the open row / every thumbnail hidden.
    void showtool();
    void hidetool();
    void AllTool_Hide() { hidetool(); }
    // The press pop of a thumbnail, unless it is already popping.
    void Tap_Effect(eng::Sprite* thumb);
    // Voice lines and their guards.
    void StartingVocal();
    void EndingVocal();
    void vocal();
    void stopAppreaciation();
    void appreaciation();
    void setIsSFX();
    // The eyes lean toward the finger / look ahead again.
    void EyeRotation();
    void StopEyeRotation();
    // The commits: bake the strokes of a part into its cover canvas and give its colour
    // layer the picture of the held tool.
    void visitBlushSet1();
    void visitEyeShadow();
    void visitEyebraw();
    void visitLipstic();
    void start_touch();
    void start_keyback();

    // --- state and nodes, for the settings panel, the runner and the tests ------------------
    int toolPage() const { return toolPage_; }
    int itemRow() const { return itemRow_; }
    int itemColumnPage() const { return itemColumnPage_; }
    Mode mode() const { return mode_; }
    bool isDone(Done d) const { return done_[static_cast<size_t>(d)]; }
    bool isLookComplete() const { return lookComplete_; }
    bool appreciationAllowed() const { return appreciationAllowed_; }
    bool endingVoicePlaying() const { return endingVoice_; }
    bool commitPending() const { return commitPending_; }
    bool soundPlaying() const { return soundPlaying_; }
    int chosenLipstick() const { return lipstickColour_; }
    int chosenGlitter() const { return glitterColour_; }
    int chosenBlush() const { return blushColour_; }
    int chosenPatternBlush() const { return patternColour_; }
    int chosenEyebrow() const { return eyebrowColour_; }
    int chosenEyeShadow() const { return eyeShadowColour_; }

    struct PaintState {
        eng::Sprite* colour = nullptr;  // the colour layer under the cover
        eng::Sprite* copy = nullptr;    // the same picture, drawn only when baking
        eng::Sprite* base = nullptr;    // the bare part, hidden
        eng::RenderTexture* cover = nullptr;
        eng::Sprite* dot = nullptr;
        eng::Sprite* cotton = nullptr;
        eng::Sprite* bottle = nullptr;
        std::vector<eng::Sprite*> markers;
        int currentTool = 0;  // 0 none, 1 cotton, 2 and 3 the appliers
        int hits = 0;
        bool hasPaint = false;
    };
    const PaintState& paint(Part p) const { return parts_[static_cast<size_t>(p)]; }

    eng::Sprite* background() const { return background_; }
    eng::Layer* characterLayer() const { return character_; }
    eng::Sprite* eyeWhite() const { return eyeWhite_; }
    eng::Sprite* eyeball() const { return eyeball_; }
    eng::Sprite* body() const { return body_; }
    eng::Sprite* blushPatternCopy() const { return paint(Part::Blush).copy; }
    eng::Sprite* eyeliner() const { return eyeliner_; }
    eng::Sprite* eyelashes() const { return eyelashes_; }
    eng::Sprite* necklace() const { return necklace_; }
    eng::Sprite* hair() const { return hair_; }
    eng::Sprite* earrings() const { return earrings_; }
    eng::Sprite* bottomPanel() const { return bottomPanel_; }
    eng::Sprite* rightArrow() const { return rightArrow_; }
    eng::Sprite* leftArrow() const { return leftArrow_; }
    eng::Layer* toolPanel() const { return toolPanel_; }
    eng::Sprite* toolButton(Tool t) const { return tools_[static_cast<size_t>(t)]; }
    eng::Sprite* removerBottle(Part p) const { return paint(p).bottle; }
    eng::Layer* itemColumn() const { return column_; }
    eng::Sprite* columnNextArrow() const { return columnNext_; }
    eng::Sprite* columnPreviousArrow() const { return columnPrevious_; }
    // Thumbnail n of row r (rows 1..18), or null outside the row.
    eng::Sprite* thumbnail(int row, int item) const;
    eng::Sprite* inHand(Mode m) const { return inHand_[static_cast<size_t>(m)]; }
    eng::Sprite* brush() const { return brush_; }
    eng::RenderTexture* scratch() const { return scratch_; }
    eng::Sprite* flyingItem() const { return flying_; }
    ParticleSetup* completionEffects() const { return effects_; }
    SettingPanal* settingPanal() const { return panel_; }
    eng::Vec2 touchPoint() const { return touchPoint_; }

  private:
    makeup() = default;
    PaintState& state(Part p) { return parts_[static_cast<size_t>(p)]; }

    // Construction.
    void buildCharacter();
    void buildBlush(eng::Layer& ch);
    void buildEyeShadow(eng::Layer& ch);
    void buildEyebrows(eng::Layer& ch);
    void buildLips(eng::Layer& ch);
    void carryLook();
    // A sprite of a saved look picture read from the writable folder, or nothing (logged)
    // when it cannot be shown.
    eng::Ptr<eng::Sprite> savedLookSprite(const char* fileName);
    eng::Ptr<eng::RenderTexture> fullScreenCanvas();
    void buildToolPages();
    void buildItemColumn();
    // Gives the buttons and bottles of a tool page their pictures, the first time it shows.
    void showPageButtons(int page);

    // Panel and column.
    void turnToolPage(bool right);
    void resetToolButtons();
    void pulse(eng::Sprite* button);
    void selectToolButton(Tool t);
    void cottonsByPaint();
    void openRowInColumn(int row);
    void columnOutAndHide();
    void columnAt(int row);
    void setColumnArrows(uint8_t next, uint8_t previous);
    void pageColumn(bool next);
    void showThumbnail(int row, int item);

    // Touch began, step by step; each says whether it ended the touch's processing.
    bool pressPageArrows();
    void pressToolButtons(eng::Vec2 inPanel);
    bool pressColumnArrows();
    bool pressThumbnails();
    bool pickUp(eng::Vec2 inPanel);
    void chooseItem(int row, int item);
    void choosePaintColour(int row, int item);
    void putOnItem(int row, int item);
    eng::Sprite* faceSpriteFor(int row) const;
    void takeInHand(Mode m, eng::Vec2 finger);
    void commit(Part p);
    void resetMarkers(Part p);
    void pickUpTool(Mode m, Tool picked, eng::Vec2 finger);

    // Painting.
    Mode modeOfPart(Part p) const;
    void stroke(Part p, eng::Vec2 current, eng::Vec2 previous);
    void countMarkers(Part p);
    void finishPart(Part p);
    void checkLookComplete();
    void returnTool();
    void setColourOfMode(Part p);
    static void drawShown(eng::RenderTexture& into, eng::Node& node);
    void bake(Part p);

    // Capture.
    void capture(eng::RenderTexture& canvas, eng::Vec2 at, int width, int height,
                 const char* fileName, bool& written);
    void reportSave(const eng::PngSaveBatch::Result& result, bool& written);

    int toolPage_ = 0;
    int itemRow_ = 1;
    int itemColumnPage_ = 0;
    Mode mode_ = Mode::None;
    std::array<bool, makeup_table::kDoneCount> done_{};
    bool lookComplete_ = false;
    bool appreciationAllowed_ = false;
    bool endingVoice_ = false;
    bool commitPending_ = false;
    bool soundPlaying_ = false;
    unsigned soundId_ = 0;
    int lipstickColour_ = 1;
    int glitterColour_ = 11;
    int blushColour_ = 1;
    int patternColour_ = 11;
    int eyebrowColour_ = 1;
    int eyeShadowColour_ = 1;
    eng::Vec2 touchPoint_;

    std::array<PaintState, makeup_table::kPartCount> parts_{};
    eng::Sprite* background_ = nullptr;
    eng::Layer* character_ = nullptr;
    eng::Sprite* eyeWhite_ = nullptr;
    eng::Sprite* eyeball_ = nullptr;
    eng::Sprite* body_ = nullptr;
    eng::Sprite* eyeliner_ = nullptr;
    eng::Sprite* eyelashes_ = nullptr;
    eng::Sprite* necklace_ = nullptr;
    eng::Sprite* hair_ = nullptr;
    eng::Sprite* earrings_ = nullptr;
    eng::Sprite* bottomPanel_ = nullptr;
    eng::Sprite* rightArrow_ = nullptr;
    eng::Sprite* leftArrow_ = nullptr;
    eng::Layer* toolPanel_ = nullptr;
    std::array<eng::Sprite*, makeup_table::kToolCount> tools_{};
    eng::Layer* column_ = nullptr;
    eng::Sprite* columnNext_ = nullptr;
    eng::Sprite* columnPrevious_ = nullptr;
    std::array<std::array<eng::Sprite*, makeup_table::kMaxRowItems>, makeup_table::kRows> thumbs_{};
    std::array<eng::Sprite*, makeup_table::kModeCount> inHand_{};
    eng::Sprite* brush_ = nullptr;
    eng::RenderTexture* scratch_ = nullptr;
    eng::Sprite* flying_ = nullptr;
    ParticleSetup* effects_ = nullptr;
    SettingPanal* panel_ = nullptr;
    // While the look is being saved: the writes under way and the written flag of each.
    eng::PngSaveBatch* saves_ = nullptr;
    std::vector<bool*> savesWritten_;
};

}  // namespace vm
