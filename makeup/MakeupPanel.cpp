// The makeup table's bottom panel with its eight tool pages and its page arrows, and the
// item column on the right with its thumbnails and column arrows.
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace vm {
namespace {

using namespace makeup_table;

constexpr const char* kTag = "makeup";
constexpr const char* kTapSound = "Tap button.mp3";
// The strip and the tool pages share z 20 and the page arrows stand at 25, so the arrows stay on
// top of the buttons that slide past.
constexpr int kPanelStripZ = 20;
constexpr int kPageArrowZ = 25;
constexpr int kToolPanelZ = 20;
constexpr int kColumnZ = 1;
// The column stands this far right while it is put away or changes rows.
constexpr eng::Vec2 kColumnAway{300, 0};
constexpr double kSlide = 0.5;

void playTap() {
    eng::Engine::current().audio().playEffect(kTapSound);
}

}  // namespace

// The members keep plain pointers to sprites that this layer holds as children, so they are good
// only while those children stay attached.
void makeup::setBottomPanel() {
    const float W = My_ScreenSize.width;
    auto strip = eng::Sprite::create("common_panel.png");
    strip->setPosition(W / 2, 25 * POSY());
    strip->setScale(POSX(), 1.1f * POSY());
    addChild(strip, kPanelStripZ);
    bottomPanel_ = strip.get();

    auto addArrow = [this](const char* picture, float x, float y) {
        auto arrow = eng::Sprite::create(picture);
        arrow->setPosition(x * POSX(), y * POSY());
        arrow->setScale(ViewScale());
        addChild(arrow, kPageArrowZ);
        return arrow.get();
    };
    rightArrow_ = addArrow("HS_Right_Arrow.png", 725, 75);
    leftArrow_ = addArrow("HS_Left_Arrow.png", 41, 75);
    // The first page has nothing to its left. Opacity doubles as the arrow's state:
    // pressPageArrows answers only above 200, so 150 both dims the arrow and switches it off.
    leftArrow_->setOpacity(150);

    buildToolPages();
    buildItemColumn();
}

void makeup::buildToolPages() {
    const float W = My_ScreenSize.width;
    const float vs = ViewScale();
    auto panel = eng::Layer::create();
    addChild(panel, kToolPanelZ);
    toolPanel_ = panel.get();
    // Pages lie side by side in one layer, a screen width apart. A button of page 2 stands 2 * W
    // to the right, and turnToolPage brings it into view by moving the layer to -2 * W.
    auto place = [&](eng::Sprite& s, int page, eng::Vec2 at) {
        s.setPosition(at.x * POSX() + static_cast<float>(page) * W, at.y * POSY());
        s.setScale(vs);
    };
    // The buttons of the pages not shown get their pictures when their page comes
    // (showPageButtons): until then they lie off screen and nothing can touch them.
    for (const BottleSpec& b : removerBottles()) {
        auto bottle = eng::Sprite::create();
        place(*bottle, b.page, b.at);
        bottle->setOpacity(150);
        panel->addChild(bottle);
        state(b.part).bottle = bottle.get();
    }
    for (const ToolButtonSpec& spec : toolButtons()) {
        auto button = eng::Sprite::create();
        place(*button, spec.page, spec.at);
        panel->addChild(button);
        // The slot is the Tool value itself. resetToolButtons later goes through the whole array
        // without a null test, so every slot needs an entry in toolButtons().
        tools_[static_cast<size_t>(spec.tool)] = button.get();
    }
    showPageButtons(0);
    // These are the same sprites as the tool buttons, so resetting the buttons lights the cottons
    // as well; cottonsByPaint has to dim them again afterwards.
    state(Part::Lips).cotton = toolButton(Tool::LipsCotton);
    state(Part::Blush).cotton = toolButton(Tool::BlushCotton);
    state(Part::Eyebrow).cotton = toolButton(Tool::EyebrowCotton);
    state(Part::EyeShadow).cotton = toolButton(Tool::EyeShadowCotton);
    for (const PaintState& s : parts_)
        s.cotton->setOpacity(150);

    eng::Sprite* hairButton = toolButton(Tool::Hair);
    // 254 looks like full opacity but marks the button as chosen: pressToolButtons takes only 255,
    // so another touch on it does not open the hair row again.
    hairButton->setOpacity(254);
    pulse(hairButton);
}

void makeup::buildItemColumn() {
    const float vs = ViewScale();
    auto column = eng::Layer::create();
    addChild(column, kColumnZ);
    column_ = column.get();

    auto strip = eng::Sprite::create("makeUp_panel.png");
    strip->setPosition(691 * POSX(), 530 * POSY() + 88);
    strip->setScale(POSX(), POSY());
    column->addChild(strip);
    auto addArrow = [&](const char* picture, float y) {
        auto arrow = eng::Sprite::create(picture);
        arrow->setPosition(710 * POSX(), y * POSY() + 88);
        arrow->setScale(vs);
        column->addChild(arrow);
        return arrow.get();
    };
    columnNext_ = addArrow("SubPanel_next.png", 186);
    columnPrevious_ = addArrow("SubPanel_pev.png", 869);
    columnPrevious_->setOpacity(150);

    for (int row = 1; row <= kRows; ++row) {
        for (int item = 1; item <= rowItemCount(row); ++item) {
            // Thumbnails get their pictures when first shown (showThumbnail): most rows are
            // never opened in a visit, and a cold build would decode them all.
            auto thumb = eng::Sprite::create();
            const eng::Vec2 slot = thumbnailSlot(item);
            thumb->setPosition(slot.x * POSX(), slot.y * POSY() + 88);
            thumb->setScale(vs);
            thumb->setVisible(false);
            column->addChild(thumb);
            // Rows and items count from 1 and the array from 0: row 3, item 2 is kept at [2][1].
            // Cells beyond a row's item count get no sprite here.
            thumbs_[static_cast<size_t>(row - 1)][static_cast<size_t>(item - 1)] = thumb.get();
        }
    }
    itemRow_ = 1;
    showtool();

    column->setPosition(200 * POSX(), 0);
    // For the first second, half waiting and half sliding, the column has a running action, and
    // pressToolButtons ignores the tool buttons as long as it does.
    column->runAction(eng::Sequence::create(eng::DelayTime::create(0.5),
                                            eng::MoveTo::create(kSlide, eng::Vec2{0, 0})));
}

void makeup::showPageButtons(int page) {
    for (const ToolButtonSpec& spec : toolButtons()) {
        eng::Sprite* button = toolButton(spec.tool);
        if (spec.page == page && !button->texture()) button->setTexture(spec.picture);
    }
    for (const BottleSpec& b : removerBottles()) {
        eng::Sprite* bottle = state(b.part).bottle;
        if (b.page == page && !bottle->texture()) bottle->setTexture(kBottlePicture);
    }
}

// Swells the button to 1.1 of its normal scale and back once a second, without end. It does not
// stop a pulse already running, so callers clear the button's actions first, or two scalings would
// work against each other.
void makeup::pulse(eng::Sprite* button) {
    const float vs = ViewScale();
    button->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.5, 1.1f * vs), eng::ScaleTo::create(0.5, vs))));
}

// Opacity 255 undoes both the 254 of a chosen button and the 0 of a held one. It also lights
// cottons that have nothing to remove, so cottonsByPaint belongs after it.
void makeup::resetToolButtons() {
    for (eng::Sprite* button : tools_) {
        button->setOpacity(255);
        button->stopAllActions();
        button->setScale(ViewScale());
    }
}

void makeup::selectToolButton(Tool t) {
    playTap();
    resetToolButtons();
    eng::Sprite* chosen = toolButton(t);
    chosen->setOpacity(254);
    pulse(chosen);
}

// Only dims. A cotton whose part has paint keeps the opacity it has; lighting it up is left to
// resetToolButtons.
void makeup::cottonsByPaint() {
    for (const PaintState& s : parts_) {
        if (!s.hasPaint) s.cotton->setOpacity(150);
    }
}

// 255 makes an arrow work, 150 shows it dimmed and 0 hides it; pressColumnArrows answers only to
// 255.
void makeup::setColumnArrows(uint8_t next, uint8_t previous) {
    columnNext_->setOpacity(next);
    columnPrevious_->setOpacity(previous);
}

// The column slides out, changes to the first block of a row and slides back.
void makeup::openRowInColumn(int row) {
    // Stopping first also drops the callbacks of a change still under way, which would otherwise
    // put an earlier row into the column.
    column_->stopAllActions();
    column_->runAction(eng::Sequence::create(eng::MoveTo::create(kSlide, kColumnAway),
                                             eng::CallFunc::create([this] { hidetool(); }),
                                             eng::CallFunc::create([this, row] {
                                                 itemRow_ = row;
                                                 showtool();
                                             }),
                                             eng::MoveTo::create(kSlide, eng::Vec2{0, 0})));
}

void makeup::columnOutAndHide() {
    column_->stopAllActions();
    column_->runAction(eng::Sequence::create(eng::MoveTo::create(kSlide, kColumnAway),
                                             eng::CallFunc::create([this] { hidetool(); })));
}

// The column shows the first block of a row at once, where it stands.
void makeup::columnAt(int row) {
    itemRow_ = row;
    itemColumnPage_ = 0;
    setColumnArrows(255, 150);
    hidetool();
    showtool();
    // A slide in progress would carry the column on and later run its own row change over this
    // one.
    column_->stopAllActions();
    column_->setPosition(0, 0);
}

bool makeup::pressPageArrows() {
    const bool right =
        rightArrow_->opacity() > 200 && rightArrow_->boundingBox().containsPoint(touchPoint_);
    const bool left = !right && leftArrow_->opacity() > 200 &&
                      leftArrow_->boundingBox().containsPoint(touchPoint_);
    if (!right && !left) return false;
    turnToolPage(right);
    return true;
}

void makeup::turnToolPage(bool right) {
    playTap();
    setTouchEnabled(false);
    scheduleOnce("start_touch", 1.0f, [this](float) { start_touch(); });
    if (right) {
        leftArrow_->setOpacity(255);
        if (++toolPage_ >= kToolPages - 1) {
            toolPage_ = kToolPages - 1;
            rightArrow_->setOpacity(150);
        }
    } else {
        rightArrow_->setOpacity(255);
        if (--toolPage_ <= 0) {
            toolPage_ = 0;
            leftArrow_->setOpacity(150);
        }
    }
    showPageButtons(toolPage_);
    toolPanel_->stopAllActions();
    toolPanel_->runAction(eng::MoveTo::create(
        kSlide, eng::Vec2{-static_cast<float>(toolPage_) * My_ScreenSize.width, 0}));
    VM_LOGD(kTag, "which layer is %d", toolPage_);

    // The order counts: the reset lights all buttons and stops their pulses, cottonsByPaint dims
    // the idle cottons again, and the pulses in the switch below start last so that the reset
    // cannot stop them.
    resetToolButtons();
    itemColumnPage_ = 0;
    cottonsByPaint();
    // With no current tool, the next pickup for a part counts as a change of tool and starts its
    // markers afresh.
    for (PaintState& s : parts_)
        s.currentTool = 0;

    // Pages 1, 3, 5 and 6 bring in a paint row at once. On the others this stays 0 and the column
    // waits outside until a tool button opens a row.
    int row = 0;
    switch (toolPage_) {
        case 1:
            setColumnArrows(0, 0);
            row = 3;
            pulse(toolButton(Tool::Eyebrow1));
            break;
        case 3:
            setColumnArrows(255, 150);
            row = 5;
            pulse(toolButton(Tool::EyeShadowPalette));
            pulse(toolButton(Tool::EyeShadowApplier));
            break;
        case 5:
            setColumnArrows(255, 150);
            row = 7;
            pulse(toolButton(Tool::BlushPalette));
            pulse(toolButton(Tool::BlushApplier));
            break;
        case 6:
            setColumnArrows(255, 150);
            row = 9;
            pulse(toolButton(Tool::Lipstick));
            break;
        default:
            break;
    }
    if (row != 0) {
        itemRow_ = row;
        openRowInColumn(row);
    } else {
        columnOutAndHide();
    }
}

bool makeup::pressColumnArrows() {
    // The touch goes from this layer's coordinates to the world's and on to the column's, so the
    // test still fits when the column has slid away.
    const eng::Vec2 at = column_->convertToNodeSpace(convertToWorldSpace(touchPoint_));
    const bool next = columnNext_->opacity() == 255 && columnNext_->boundingBox().containsPoint(at);
    const bool previous = !next && columnPrevious_->opacity() == 255 &&
                          columnPrevious_->boundingBox().containsPoint(at);
    if (!next && !previous) return false;
    pageColumn(next);
    return true;
}

// Pages through a row in blocks: 0 shows items 1 to 4, 1 shows 5 to 8, and 2 shows the rest from
// 9. In a row of 10, next from block 0 gives 5 to 8; next again gives 9 and 10 and dims the next
// arrow.
void makeup::pageColumn(bool next) {
    playTap();
    hidetool();
    const int count = rowItemCount(itemRow_);
    auto showItems = [&](int from, int to) {
        // The row's length also limits the loop, so a row of 6 shows only 5 and 6 in its middle
        // block.
        for (int item = from; item <= to && item <= count; ++item)
            showThumbnail(itemRow_, item);
    };
    if (next) {
        ++itemColumnPage_;
        if (itemColumnPage_ == 1) {
            showItems(5, 8);
        } else {
            itemColumnPage_ = 2;
            showItems(9, count);
            columnNext_->setOpacity(150);
        }
        columnPrevious_->setOpacity(255);
    } else {
        --itemColumnPage_;
        if (itemColumnPage_ == 1) {
            showItems(5, 8);
        } else {
            itemColumnPage_ = 0;
            showItems(1, 4);
            columnPrevious_->setOpacity(150);
        }
        columnNext_->setOpacity(255);
    }
}

void makeup::showThumbnail(int row, int item) {
    eng::Sprite* thumb = thumbnail(row, item);
    if (!thumb) return;
    if (!thumb->texture()) thumb->setTexture(thumbnailPicture(row, item));
    thumb->setVisible(true);
}

// Shows the first block only and hides nothing, so hidetool has to run before a change of row.
void makeup::showtool() {
    for (int item = 1; item <= 4; ++item)
        showThumbnail(itemRow_, item);
}

void makeup::hidetool() {
    for (const auto& row : thumbs_) {
        for (eng::Sprite* thumb : row) {
            if (thumb) thumb->setVisible(false);
        }
    }
}

void makeup::Tap_Effect(eng::Sprite* thumb) {
    // The bounce is a single action of 0.35 seconds. While it runs another tap is ignored, which
    // keeps the sound and the scaling from starting over.
    if (thumb->numberOfRunningActions() == 1) return;
    eng::Engine::current().audio().playEffect("Tap Button.mp3");
    const float vs = ViewScale();
    thumb->stopAllActions();
    thumb->setScale(vs);
    thumb->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15, 1.2f * vs),
                                           eng::ScaleTo::create(0.1, 0.9f * vs),
                                           eng::ScaleTo::create(0.1, vs)));
}

}  // namespace vm
