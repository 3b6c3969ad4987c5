// The window's frame copy: nearest scaling into the window's pixel layout, and the rows
// that changed since the frame it shows.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/FrameScaler.h"
#include "host/sdl/FrameTimes.h"

namespace host {
namespace {

// 2 x 2: (10, 20, 30) (40, 50, 60) over (70, 80, 90) (100, 110, 120).
eng::Image twoByTwo() {
    eng::Image img(2, 2);
    const uint8_t bytes[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    img.rgba.assign(std::begin(bytes), std::end(bytes));
    return img;
}

TEST(FrameScalerTest, EachOutputPixelIsTheSourcePixelUnderItsCentre) {
    struct Case {
        PixelLayout layout;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    constexpr uint32_t a = 0xff0a141e, b = 0xff28323c, c = 0xff46505a, d = 0xff646e78;
    for (const Case& k : {
             // Grown to 3 x 3, the centres fall on columns and rows 0, 1, 1.
             Case{{16, 8, 0}, 3, 3, {a, b, b, c, d, d, c, d, d}},
             Case{{16, 8, 0}, 2, 2, {a, b, c, d}},
             Case{{16, 8, 0}, 1, 1, {d}},  // the centre of a 2 x 2 picture is pixel (1, 1)
             // One row: the centre falls on source row 1; red lowest, blue highest.
             Case{{0, 8, 16}, 2, 1, {0xff5a5046, 0xff786e64}},
         }) {
        std::vector<uint32_t> out(static_cast<size_t>(k.width * k.height), 0);
        scaleNearest(twoByTwo(), reinterpret_cast<uint8_t*>(out.data()), k.width * 4, k.width,
                     k.height, k.layout);
        EXPECT_EQ(out, k.pixels) << k.width << "x" << k.height;
    }
}

TEST(FrameScalerTest, OnlyTheFlaggedSourceRowsAreWrittenAndThePitchIsKept) {
    const uint32_t untouched = 0xdeadbeef;
    // Three rows of two pixels, each row padded to three.
    std::vector<uint32_t> out(9, untouched);
    const std::vector<bool> rows{false, true};
    scaleNearest(twoByTwo(), reinterpret_cast<uint8_t*>(out.data()), 3 * 4, 2, 3, {16, 8, 0},
                 &rows);
    EXPECT_EQ(out, (std::vector<uint32_t>{untouched, untouched, untouched, 0xff46505a, 0xff646e78,
                                          untouched, 0xff46505a, 0xff646e78, untouched}));
}

TEST(FrameScalerTest, ChangedRowsAndTheOutputBandsThatShowThem) {
    eng::Image before = twoByTwo(), now = twoByTwo();
    EXPECT_EQ(changedRows(now, before), (std::vector<bool>{false, false}));
    now.rgba[4 * 3 + 1] = 0;  // pixel (1, 1), green
    EXPECT_EQ(changedRows(now, before), (std::vector<bool>{false, true}));
    EXPECT_EQ(changedRows(now, eng::Image(2, 3)), (std::vector<bool>{true, true}));

    using Bands = std::vector<std::pair<int, int>>;
    EXPECT_EQ(outputBands({false, true}, 3), (Bands{{1, 3}}));
    // Three rows to six: output rows 0-1, 2-3 and 4-5 show source rows 0, 1 and 2.
    EXPECT_EQ(outputBands({true, false, true}, 6), (Bands{{0, 2}, {4, 6}}));
    EXPECT_EQ(outputBands({true, true, true}, 6), (Bands{{0, 6}}));
    EXPECT_EQ(outputBands({false, false}, 4), Bands{});
    EXPECT_EQ(outputBands({}, 4), Bands{});
}

TEST(FrameTimesTest, EachMarkCountsTheTimeSinceTheLastOne) {
    FrameTimes t;
    t.start({10.0, 1.0});
    t.mark(FrameTimes::kEvents, {10.5, 1.1});
    t.mark(FrameTimes::kTick, {12.0, 2.0});
    t.mark(FrameTimes::kWait, {11.0, 1.5});  // clocks that step back count as nothing
    t.mark(FrameTimes::kWait, {13.0, 2.1});
    t.move(FrameTimes::kTick, FrameTimes::kDraw, {1.0, 0.5});
    t.move(FrameTimes::kEvents, FrameTimes::kUpload, {5.0, 5.0});  // no more than was there
    t.countFrame();
    t.countFrame();
    EXPECT_DOUBLE_EQ(t.seconds(FrameTimes::kEvents), 0.0);
    EXPECT_DOUBLE_EQ(t.seconds(FrameTimes::kUpload), 0.5);
    EXPECT_DOUBLE_EQ(t.seconds(FrameTimes::kTick), 0.5);
    EXPECT_DOUBLE_EQ(t.seconds(FrameTimes::kDraw), 1.0);
    EXPECT_DOUBLE_EQ(t.seconds(FrameTimes::kWait), 1.0);
    EXPECT_NEAR(t.cpuSeconds(FrameTimes::kTick), 0.4, 1e-12);
    EXPECT_NEAR(t.cpuSeconds(FrameTimes::kDraw), 0.5, 1e-12);
    EXPECT_NEAR(t.cpuSeconds(FrameTimes::kWait), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(t.total(), 3.0);
    // 3 s, 2 frames; 1.1 s on the core is 36.7% of it; a tick of 0.5 s is 250 ms a frame.
    const std::string text = t.describe();
    EXPECT_NE(text.find("over 3.0 s, 0.7 frames/s, 36.7% of a core"), std::string::npos) << text;
    EXPECT_NE(text.find("tick 16.7% (250.00 ms a frame, 200.00 ms on the core)"), std::string::npos)
        << text;
    FrameTimes sum;
    sum.add(t);
    sum.add(t);
    EXPECT_EQ(sum.frames(), 4u);
    EXPECT_DOUBLE_EQ(sum.seconds(FrameTimes::kDraw), 2.0);
    EXPECT_NE(text.find("events 0.0% (0.00 ms a frame"), std::string::npos) << text;
    EXPECT_STREQ(FrameTimes::name(FrameTimes::kEvents), "events");
    EXPECT_STREQ(FrameTimes::name(FrameTimes::kWait), "wait");
    EXPECT_STREQ(FrameTimes::name(FrameTimes::kPhaseCount), "?");
    t.reset({20.0, 3.0});
    EXPECT_EQ(t.describe(), "nothing measured");
}

}  // namespace
}  // namespace host
