/*
 * Drives a VEScrollView with queued touches, frame by frame, and checks its layout, dragging,
 * drift, taps, scroll bar and clipping. The fixture builds a view of equal cells around one
 * centre, and its down, moveBy and up each queue one touch event and run one tick, so a test can
 * follow the offset per frame. Cell and bar positions are relative to the view's centre, with y
 * growing upwards. A vertical view scrolls from 0 to content less view, a horizontal one from 0
 * down to the negative of that. Which end the bar hangs from is static state shared by all views,
 * so the fixture resets it around each test.
 */
#include "toolkit/VEScrollView.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/RenderVisitor.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

constexpr int kH = VEScrollView::kHorizontal;
constexpr int kV = VEScrollView::kVertical;
// Where every test puts the view: its centre.
constexpr eng::Vec2 kCentre{384, 512};

// Base of the parameterised suites below as well. With the default 400 × 500 size the view covers
// x 184 to 584 and y 262 to 762 in the scene, which is what the touch points in the tests are
// chosen by.
class VEScrollViewTest : public test::GameFixture {
  protected:
    VEScrollViewTest() {
        // The bar side is static and outlives a view, so it is reset here and in the destructor;
        // otherwise a test that ends scrolled past the middle would change the next one's starting
        // anchor.
        VEScrollView::resetSharedBarSide();
        picture("cell.png", 300, 100);
        // Both bars are 12 thick; the expected bar positions use half of that, 6, to sit flush
        // with the view's edge.
        picture("scrollbar_vertical.png", 12, 40);
        picture("scrollbar_horizontal.png", 40, 12);
        scene = eng::Scene::create();
        director().runWithScene(scene);
    }
    ~VEScrollViewTest() override { VEScrollView::resetSharedBarSide(); }

    // A view of `cells` 300 × 100 cells (tags 0, 1, …), centred on kCentre.
    VEScrollView& build(int direction, int cells, eng::Size viewSize = {400, 500},
                        eng::Node* parent = nullptr) {
        // Direction and size are set before the cells, since cells added to a view without a
        // direction are not placed. Tests of that late order make their own view instead of
        // calling this.
        view = VEScrollView::create();
        view->setDirection(direction);
        view->setViewSize(viewSize);
        view->setPosition(kCentre);
        for (int i = 0; i < cells; ++i) {
            auto cell = eng::Sprite::create("cell.png");
            cell->setTag(i);
            view->addCell(cell);
        }
        view->setTapCallback([this](eng::Node* cell) { tapped.push_back(cell->tag()); });
        (parent ? parent : scene.get())->addChild(view);
        return *view;
    }
    void down(eng::Vec2 p) {
        // The position is kept so that moveBy can add to it and up can release where the finger
        // last was.
        finger = p;
        director().queueTouch(eng::TouchPhase::Began, 1, p);
        ticks(1);
    }
    void moveBy(eng::Vec2 d) {
        finger = finger + d;
        // One move is one frame, so the last move before up is also the speed, in points per
        // frame, that the drift starts from.
        director().queueTouch(eng::TouchPhase::Moved, 1, finger);
        ticks(1);
    }
    void up() {
        director().queueTouch(eng::TouchPhase::Ended, 1, finger);
        // The release's own tick already moves the content: it holds the first frame of drift, or
        // of easing back.
        ticks(1);
    }
    float along(int direction) const {
        const eng::Vec2 o = view->getContentOffset();
        return direction == kH ? o.x : o.y;
    }

    eng::Ptr<eng::Scene> scene;
    eng::Ptr<VEScrollView> view;
    eng::Vec2 finger;
    std::vector<int> tapped;
};

struct LayoutCase {
    const char* name;
    int direction;
    eng::Size window;
    std::vector<float> placed;  // each cell's coordinate along the direction
    eng::Size content;
    // GoogleTest prints a parameter through PrintTo; without it a failure would show the struct's
    // raw bytes instead of the case name.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class Layout : public VEScrollViewTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, CellsFollowOneAnotherFromTheStartOfTheView) {
    const LayoutCase& c = GetParam();
    // The window is sized before the cells are added, so their layout already sees it. At 1024 ×
    // 1536 a cell is 150 high, and the first centre is 500 / 2 − 150 / 2 = 175.
    director().setWindowSize(c.window);
    VEScrollView& v = build(c.direction, 3);
    ASSERT_EQ(v.getAllCells().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const eng::Node& cell = *v.getAllCells()[i];
        EXPECT_FLOAT_EQ(c.direction == kH ? cell.positionX() : cell.positionY(), c.placed[i]);
        // Across the scrolling direction each cell is centred, which is 0 in these coordinates.
        EXPECT_FLOAT_EQ(c.direction == kH ? cell.positionY() : cell.positionX(), 0);
        EXPECT_EQ(cell.anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    }
    EXPECT_EQ(v.getScrollContentSize(), c.content);
}

// The first centre is half a cell in from the view's starting edge: 250 − 50 = 200 going down,
// −200 + 150 = −50 going right. Later cells follow by a whole cell, 100 down or 300 across. In the
// landscape window a cell is 600 wide, so the centres are −200 + 300 = 100, 700 and 1300.
INSTANTIATE_TEST_SUITE_P(
    Cells, Layout,
    testing::Values(LayoutCase{"Vertical", kV, {768, 1024}, {200, 100, 0}, {400, 300}},
                    LayoutCase{"Horizontal", kH, {768, 1024}, {-50, 250, 550}, {900, 500}},
                    // Sizes follow the logical window: 1024 / 768 across and 1536 / 1024 down.
                    LayoutCase{"PortraitWindow", kV, {1024, 1536}, {175, 25, -125}, {400, 450}},
                    LayoutCase{"LandscapeWindow", kH, {2048, 1536}, {100, 700, 1300}, {1800, 500}}),
    [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST_F(VEScrollViewTest, RemovingCellsLaysTheRestOutAgain) {
    VEScrollView& v = build(kV, 3);
    v.removeCell(v.getAllCells()[0].get());
    ASSERT_EQ(v.getAllCells().size(), 2u);
    EXPECT_EQ(v.getAllCells()[0]->tag(), 1);
    // Cell 1 moves up into the place of the removed one, 200, and the content shrinks by one cell.
    EXPECT_FLOAT_EQ(v.getAllCells()[0]->positionY(), 200);
    EXPECT_EQ(v.getScrollContentSize(), (eng::Size{400, 200}));
    v.removeAllCells();
    EXPECT_TRUE(v.getAllCells().empty());
    // Without cells only the length along the direction falls to 0; the width stays that of the
    // view.
    EXPECT_EQ(v.getScrollContentSize(), (eng::Size{400, 0}));
}

TEST_F(VEScrollViewTest, ShortContentShowsNoBarAndEasesBackAfterADrag) {
    // Three cells make 300 of content in a view of 500, so 0 is the only offset at rest and any
    // drag is a pull beyond the end.
    VEScrollView& v = build(kV, 3);
    down(kCentre);
    moveBy({0, 40});
    moveBy({0, 60});
    const float pulled = v.getContentOffset().y;
    ASSERT_GT(pulled, 0);
    // A bar that was not created and one that is hidden both count as no bar.
    EXPECT_TRUE(v.scrollBar() == nullptr || !v.scrollBar()->isVisible());
    up();
    // Beyond the end there is no drift despite the last move of 60; the release frame leaves 0.8
    // of the distance.
    EXPECT_NEAR(v.getContentOffset().y, pulled * 0.8f, 1e-4);
    ticks(60);
    // Multiplying by 0.8 alone would still leave a small remainder after 60 frames, so the exact 0
    // needs the view to settle on the end once it is near.
    EXPECT_EQ(v.getContentOffset().y, 0);
    EXPECT_EQ(v.speed(), 0);
    EXPECT_TRUE(v.scrollBar() == nullptr || !v.scrollBar()->isVisible());
}

struct DriftCase {
    const char* name;
    int direction;
    eng::Size viewSize;
    float start;
    std::vector<float> deltas;  // finger moves along the direction; the last is the speed
    float end;
    friend void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }
};

class Drift : public VEScrollViewTest, public testing::WithParamInterface<DriftCase> {};

// The speed drops by 1 before it is added: a last move of 12 gives 11 on the release frame, then
// 10, down to 1. IntoTheStart goes 40 − 20 − 12 = 8, then 8 − 11 = −3, which is beyond the start
// and is eased back to 0.
TEST_P(Drift, ReleaseDriftsWithTheSpeedReducedBeforeEachMove) {
    const DriftCase& c = GetParam();
    VEScrollView& v = build(c.direction, 30, c.viewSize);
    v.setContentOffset(c.direction == kH ? eng::Vec2{c.start, 0} : eng::Vec2{0, c.start});
    down(kCentre);
    for (float d : c.deltas)
        moveBy(c.direction == kH ? eng::Vec2{d, 0} : eng::Vec2{0, d});
    up();
    ticks(60);
    EXPECT_EQ(along(c.direction), c.end);
    EXPECT_EQ(v.speed(), 0);
    // More frames after the speed has reached 0 must not move the content.
    ticks(30);
    EXPECT_EQ(along(c.direction), c.end);
}

INSTANTIATE_TEST_SUITE_P(Flicks, Drift,
                         testing::Values(
                             // 32 with the finger, then 11 + 10 + … + 1 = 66.
                             DriftCase{"Up", kV, {400, 500}, 500, {20, 12}, 500 + 32 + 66},
                             DriftCase{"Down", kV, {400, 500}, 500, {-20, -12}, 500 - 32 - 66},
                             DriftCase{"Right", kH, {500, 400}, -500, {20, 12}, -500 + 32 + 66},
                             // Drifting past the start: eased back to it.
                             DriftCase{"IntoTheStart", kV, {400, 500}, 40, {-20, -12}, 0}),
                         [](const testing::TestParamInfo<DriftCase>& i) {
                             return std::string(i.param.name);
                         });

struct PullCase {
    const char* name;
    int direction;
    eng::Size viewSize;
    float start;
    float delta;
    float end;
    friend void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }
};

class Pull : public VEScrollViewTest, public testing::WithParamInterface<PullCase> {};

// The damping comes from the distance beyond the end before the move: at −50 a move of −10 counts
// 0.8, giving −58. Inside the range the finger is followed one to one.
TEST_P(Pull, BeyondAnEndTheContentFollowsLessThanTheFinger) {
    const PullCase& c = GetParam();
    build(c.direction, 30, c.viewSize);
    // The offset is taken as given, even beyond an end, and while the finger is down it is not
    // eased back; both are needed for the content to be still at the start value when the move
    // comes.
    view->setContentOffset(c.direction == kH ? eng::Vec2{c.start, 0} : eng::Vec2{0, c.start});
    down(kCentre);
    moveBy(c.direction == kH ? eng::Vec2{c.delta, 0} : eng::Vec2{0, c.delta});
    EXPECT_FLOAT_EQ(along(c.direction), c.end);
}

// Content 3000 down (range 0 … 2500), 9000 across (range −8500 … 0); 50 points beyond an
// end of a 500-point view: 1 − 2 × 50 / 500 = 0.8.
INSTANTIATE_TEST_SUITE_P(
    Ends, Pull,
    testing::Values(PullCase{"Inside", kV, {400, 500}, 500, 10, 510},
                    PullCase{"BeyondTheTop", kV, {400, 500}, -50, -10, -58},
                    PullCase{"BeyondTheBottom", kV, {400, 500}, 2550, 10, 2558},
                    PullCase{"BeyondTheLeft", kH, {500, 400}, 50, 10, 58},
                    PullCase{"BeyondTheRight", kH, {500, 400}, -8550, -10, -8558}),
    [](const testing::TestParamInfo<PullCase>& i) { return std::string(i.param.name); });

struct TapCase {
    const char* name;
    eng::Vec2 move;
    bool selects;
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

class Tap : public VEScrollViewTest, public testing::WithParamInterface<TapCase> {};

// The distance is a straight line from where the touch began, and ten itself is too far: {6, 8} is
// exactly 10 and does not select, {5.4, 7.2} is 9 and does.
TEST_P(Tap, OnlyATouchThatEndsWithinTenPointsSelects) {
    const TapCase& c = GetParam();
    build(kV, 10);
    eng::test::LogCapture log;
    // Cell 1 has its centre at 100 above the view's, so 512 + 100 = 612 in the scene.
    down({384, 612});  // the middle of cell 1
    moveBy(c.move);
    up();
    EXPECT_EQ(tapped, c.selects ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(log.contains("click node 1 "), c.selects);
}

INSTANTIATE_TEST_SUITE_P(
    Slop, Tap,
    testing::Values(TapCase{"Still", {0, 0}, true}, TapCase{"NinePoints", {0, 9}, true},
                    TapCase{"TenPoints", {0, 10}, false}, TapCase{"TenPointsAslant", {6, 8}, false},
                    TapCase{"NinePointsAslant", {5.4f, 7.2f}, true}),
    [](const testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

TEST_F(VEScrollViewTest, TouchCheckFindsTheFirstCellUnderAWorldPoint) {
    VEScrollView& v = build(kV, 10);
    v.setContentOffset({0, 300});  // the container's y = world y − 812
    struct Probe {
        eng::Vec2 world;
        int tag;  // -1: nothing
    };
    // In the container's coordinates world 512 is −300, the centre of cell 5 (200 − 5 × 100), and
    // 562 is −250, where cells 4 and 5 meet. 1100 becomes 288, above the first cell's top at 250,
    // and x 100 is 284 left of a centre from which cells reach only 150.
    const Probe probes[] = {
        {{384, 512}, 5},    // the middle of cell 5
        {{384, 562}, 4},    // the edge between cells 4 and 5 goes to the earlier one
        {{384, 1100}, -1},  // above the first cell
        {{100, 512}, -1},   // beside the cells
    };
    std::vector<int> expectedTaps;
    for (const Probe& p : probes) {
        // A hit also calls the tap callback, a miss does not, so the taps are checked against the
        // probes that hit.
        eng::Node* hit = v.touchCheck(p.world);
        EXPECT_EQ(hit ? hit->tag() : -1, p.tag) << p.world.x << ", " << p.world.y;
        if (p.tag >= 0) expectedTaps.push_back(p.tag);
    }
    EXPECT_EQ(tapped, expectedTaps);
}

TEST_F(VEScrollViewTest, TouchesOutsideTheViewChangeNothing) {
    VEScrollView& v = build(kV, 30);
    // Left of and below the view, and the move to y 150 stays outside. The view takes no part in
    // the touch, so it does not create its bar either.
    down({100, 100});
    moveBy({0, 50});
    up();
    EXPECT_FALSE(v.isTouching());
    EXPECT_EQ(v.getContentOffset(), (eng::Vec2{0, 0}));
    EXPECT_EQ(v.scrollBar(), nullptr);
}

TEST_F(VEScrollViewTest, MultiTouchFollowsTheFirstTouch) {
    VEScrollView& v = build(kV, 30);
    v.setTouchMode(eng::TouchMode::Multi);
    down(kCentre);
    moveBy({0, 40});
    // From 0 the content is inside its range, so in this mode too it follows the finger one to
    // one.
    EXPECT_FLOAT_EQ(v.getContentOffset().y, 40);
    up();
    EXPECT_FALSE(v.isTouching());
}

struct BarCase {
    const char* name;
    int direction;
    eng::Size viewSize;
    int cells;
    float length;  // 0: no bar
    float ratio;
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class BarLength : public VEScrollViewTest, public testing::WithParamInterface<BarCase> {};

// The length is cut to a whole number, 416.67 to 416, and raised to 30 if shorter. Content that
// just fills the view, 5 × 100 in 500, gets no bar.
TEST_P(BarLength, IsViewSquaredOverContentAndAtLeastThirty) {
    const BarCase& c = GetParam();
    VEScrollView& v = build(c.direction, c.cells, c.viewSize);
    // The bar is made when a touch begins in the view, so the finger goes down before it is asked
    // for.
    down(kCentre);
    if (c.length == 0) {
        EXPECT_EQ(v.scrollBar(), nullptr);
        return;
    }
    eng::NineSliceSprite* bar = v.scrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->opacity(), 255);
    EXPECT_EQ(bar->zOrder(), 2);
    EXPECT_EQ(bar->capInsets(), (eng::Rect{5, 5, 1, 1}));
    // The ratio turns an offset into bar travel and is view over content, less the added length
    // over content when the bar is raised to 30. For 200 cells that is 0.025 − (30 − 12) / 20000 =
    // 0.0241; over the full range of 19500 the bar then travels about 470, which is the 500 of the
    // view less its own 30.
    EXPECT_NEAR(v.getBarRatio(), c.ratio, 1e-6);
    if (c.direction == kV) {
        EXPECT_EQ(bar->texture()->name(), "scrollbar_vertical.png");
        EXPECT_EQ(bar->contentSize(), (eng::Size{12, c.length}));
        EXPECT_EQ(bar->anchorPoint(), (eng::Vec2{0.5f, 1}));
        // A vertical bar hangs by its top from the view's upper right corner; a horizontal one
        // starts at the lower left.
        EXPECT_EQ(bar->position(), (eng::Vec2{c.viewSize.width / 2 - 6, c.viewSize.height / 2}));
    } else {
        EXPECT_EQ(bar->texture()->name(), "scrollbar_horizontal.png");
        EXPECT_EQ(bar->contentSize(), (eng::Size{c.length, 12}));
        EXPECT_EQ(bar->anchorPoint(), (eng::Vec2{0, 0.5f}));
        EXPECT_EQ(bar->position(), (eng::Vec2{-c.viewSize.width / 2, -c.viewSize.height / 2 + 6}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, BarLength,
    testing::Values(BarCase{"Quarter", kV, {400, 500}, 20, 125, 0.25f},         // 500² / 2000
                    BarCase{"Truncated", kV, {400, 500}, 6, 416, 500.f / 600},  // 416.67
                    BarCase{"AtLeastThirty", kV, {400, 500}, 200, 30, 0.025f - 18.f / 20000},
                    BarCase{"FillsTheView", kV, {400, 500}, 5, 0, 0},
                    BarCase{"Across", kH, {500, 400}, 20, 41, 1.f / 12}),  // 500² / 6000
    [](const testing::TestParamInfo<BarCase>& i) { return std::string(i.param.name); });

TEST_F(VEScrollViewTest, BarTracksTheOffsetSwitchesSidesAndSqueezesBeyondTheEnds) {
    // Content 2000 in a 500 view: range 0 … 1500, ratio 0.25, bar 125.
    VEScrollView& v = build(kV, 20);
    // The finger stays down through all the steps, so offsets beyond the ends are not eased back
    // before they are checked.
    down(kCentre);
    struct Step {
        float offset;
        bool atStart;
        float y, scale;
    };
    // The bar moves by offset × ratio: 375 × 0.25 = 93.75 below the top at 250. Past the middle,
    // 750, it is held by its bottom, 125 lower. Beyond an end its position stops there and it
    // shrinks by the overshoot over the view: 100 / 500 leaves 0.8, 50 / 500 leaves 0.9. As it is
    // anchored at that end, it shrinks towards it.
    const Step steps[] = {
        {0, true, 250, 1},
        {375, true, 250 - 93.75f, 1},
        {1125, false, 250 - 281.25f - 125, 1},  // past the middle: anchored at its bottom
        {1600, false, 250 - 375 - 125, 0.8f},   // 100 beyond the end
        {300, true, 250 - 75, 1},
        {-50, true, 250, 0.9f},  // 50 beyond the start
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "offset " << s.offset);
        v.setContentOffset({0, s.offset});
        // The bar is brought up to date by the frame, so one has to pass after the offset is set.
        ticks(1);
        eng::NineSliceSprite* bar = v.scrollBar();
        EXPECT_EQ(VEScrollView::barAnchoredAtStart(), s.atStart);
        EXPECT_EQ(bar->anchorPoint(), (eng::Vec2{0.5f, s.atStart ? 1.0f : 0.0f}));
        EXPECT_FLOAT_EQ(bar->positionY(), s.y);
        EXPECT_FLOAT_EQ(bar->scaleY(), s.scale);
    }
}

TEST_F(VEScrollViewTest, BarFadesAfterReleaseAndReturnsOnTheNextTouch) {
    VEScrollView& v = build(kV, 20);
    down(kCentre);
    up();
    // Half a second in, the fade is under way; 1.1 seconds after the release it is over.
    seconds(0.5);
    EXPECT_GT(v.scrollBar()->opacity(), 0);
    EXPECT_LT(v.scrollBar()->opacity(), 255);
    seconds(0.6);
    EXPECT_EQ(v.scrollBar()->opacity(), 0);
    down(kCentre);
    EXPECT_EQ(v.scrollBar()->opacity(), 255);
    // No fade may be left running, or it would dim the bar again under the new touch.
    EXPECT_EQ(v.scrollBar()->numberOfRunningActions(), 0u);
    EXPECT_TRUE(v.scrollBar()->isVisible());
}

TEST_F(VEScrollViewTest, DrawsOnlyInsideTheViewRectangle) {
    // The shifted parent shows that the clip is in scene coordinates: 10 + 384 − 200 = 194 and 20
    // + 512 − 250 = 282.
    auto holder = eng::Node::create();
    holder->setPosition(10, 20);
    scene->addChild(holder);
    build(kV, 30, {400, 500}, holder);
    eng::DrawList list;
    eng::RenderVisitor visitor(list);
    visitor.visit(*scene);
    int cells = 0;
    for (const eng::DrawQuad& q : list.quads) {
        if (!q.texture || q.texture->name() != "cell.png") continue;
        ++cells;
        EXPECT_TRUE(q.clipped);
        EXPECT_EQ(q.clip, (eng::Rect{194, 282, 400, 500}));
    }
    // All 30 cells are in the draw list although only some lie in the view, so it is the clip on
    // each quad that hides the rest.
    EXPECT_EQ(cells, 30);
}

// The chooser's and the popup's order: cells first, the direction later, then touches on.
TEST_F(VEScrollViewTest, ADirectionGivenLateIsLaidOutWhenTouchesTurnOnAndDriftsAfterAnIdleFrame) {
    view = VEScrollView::create();
    view->setViewSize({400, 500});
    view->setPosition(kCentre);
    for (int i = 0; i < 30; ++i)
        view->addCell(eng::Sprite::create("cell.png"));
    scene->addChild(view);
    ticks(2);  // frames without a direction stop the view's updates
    EXPECT_FALSE(view->isScheduled(eng::Scheduler::kUpdateKey));
    view->setDirection(kV);
    // Setting the direction schedules the updates again. Without them the drag would still work
    // but the drift at the end of this test would stay at 532.
    EXPECT_TRUE(view->isScheduled(eng::Scheduler::kUpdateKey));
    EXPECT_FLOAT_EQ(view->getAllCells()[1]->positionY(), 0) << "no layout without a direction";
    view->setTouchEnabled(true);
    // From the top of a 500 high view, 100 high cells: centres at 200, 100, 0, ...
    EXPECT_FLOAT_EQ(view->getAllCells()[0]->positionY(), 200);
    EXPECT_FLOAT_EQ(view->getAllCells()[1]->positionY(), 100);
    EXPECT_FLOAT_EQ(view->getAllCells()[29]->positionY(), -2700);
    EXPECT_EQ(view->getScrollContentSize(), (eng::Size{400, 3000}));

    view->setContentOffset({0, 500});
    down(kCentre);
    moveBy({0, 20});
    moveBy({0, 12});
    up();
    ticks(60);
    // 32 with the finger, then 11 + 10 + ... + 1 = 66 of drift: the updates are back.
    EXPECT_EQ(view->getContentOffset().y, 500 + 32 + 66);
}

// Cells added before the view has a direction wait; the calls that lay a view out again
// place them for the direction given since.
TEST_F(VEScrollViewTest, TouchesTurnedOnOrAnOffsetSetLayOutCellsAddedBeforeTheDirection) {
    struct Trigger {
        const char* name;
        std::function<void(VEScrollView&)> call;
    };
    const Trigger triggers[] = {
        {"touches on", [](VEScrollView& v) { v.setTouchEnabled(true); }},
        {"an offset",
         [](VEScrollView& v) {
             // Setting the offset the view already has is enough: the layout does not depend on
             // the offset changing.
             v.setContentOffset({0, 0});
         }},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        auto v = VEScrollView::create();
        v->setViewSize({400, 500});
        for (int i = 0; i < 3; ++i)
            v->addCell(eng::Sprite::create("cell.png"));
        v->setDirection(kV);
        EXPECT_FLOAT_EQ(v->getAllCells()[0]->positionY(), 0);
        t.call(*v);
        // From the top of a 500 high view: 200, 100, 0.
        EXPECT_FLOAT_EQ(v->getAllCells()[0]->positionY(), 200);
        EXPECT_FLOAT_EQ(v->getAllCells()[2]->positionY(), 0);
        EXPECT_EQ(v->getScrollContentSize(), (eng::Size{400, 300}));
    }
}

TEST_F(VEScrollViewTest, ADriftStartingRightAtTheEndGoesOnPastIt) {
    VEScrollView& v = build(kV, 30);  // 3000 of content in 500: the end is at 2500
    v.setContentOffset({0, 2480});
    down(kCentre);
    moveBy({0, 20});
    // 2480 + 20 lands exactly on the end. A start further on would count as beyond it, and the
    // release would ease back instead of drifting.
    ASSERT_EQ(v.getContentOffset().y, 2500);
    up();
    // Not beyond the end yet, so the drift is not stopped: 19 on in the release's frame...
    EXPECT_EQ(v.getContentOffset().y, 2519);
    // ...then beyond it, eased back with 0.8 of the way left each frame.
    ticks(1);
    EXPECT_NEAR(v.getContentOffset().y, 2500 + 19 * 0.8f, 1e-3f);
    ticks(60);
    EXPECT_EQ(v.getContentOffset().y, 2500);
}

}  // namespace
}  // namespace vm
