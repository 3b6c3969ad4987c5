/*
 * Checks both directions of the traffic with the host: calls the game makes, which the fixture's
 * host records by method name and text arguments, and callbacks through which the host reaches the
 * game. The second half drives ScaleMyView, which takes a percentage as text, sets the global
 * ScalePixels and starts an action on the running scene. That scene and the gravity setting
 * therefore have to be in place before the call, and the tests let half a second pass before they
 * read the final scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/actions/Action.h"
#include "shell/AppDelegate.h"
#include "shell/HostCalls.h"
#include "shell/SettingsKeys.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

class HostCallsTest : public test::GameFixture {};

TEST_F(HostCallsTest, CallsReachTheirMethodsWithTheirArguments) {
    // The number reaches the host as text, and the single popup function below ends in one of two
    // host methods, chosen by its flag.
    demoClass::My_LanguageCodeIs(26);
    demoClass::LUMPromotion_ShowMoreButton();
    demoClass::LUMPromotion_HideMoreButton();
    demoClass::LUMPromotion_ShowHomeScreenPopup(true);
    demoClass::LUMPromotion_ShowHomeScreenPopup(false);
    demoClass::ShowFullScreenAd();
    demoClass::Open_Share_Sheet();
    demoClass::getInstance();
    GoogleAnalytics::sendScreen("velvetmirror_Main_Screen");
    const std::vector<test::HostCall> expected = {{"call_multilang", {"26"}},
                                                  {"showMore", {}},
                                                  {"hideMore", {}},
                                                  {"mainScreenTrue", {}},
                                                  {"mainScreenFalse", {}},
                                                  {"showInterstitialAd", {}},
                                                  {"SaveImageAndroidJNI", {"Image_Save.png"}},
                                                  {"getInstance", {}},
                                                  {"sendScreen", {"velvetmirror_Main_Screen"}}};
    // The whole list is compared, so a changed order or an additional call fails the test as well
    // as a wrong argument.
    EXPECT_EQ(host.calls, expected);
}

TEST_F(HostCallsTest, MissingHostMethodsMakeEveryCallANoOp) {
    // With the registry emptied, each call below has to fail its lookup and return without an
    // effect; the recorder staying empty confirms that nothing got through.
    engine.hostBridge().clear();
    eng::test::LogCapture log;
    demoClass::My_LanguageCodeIs(3);
    demoClass::LUMPromotion_ShowMoreButton();
    demoClass::LUMPromotion_ShowHomeScreenPopup(true);
    demoClass::ShowFullScreenAd();
    demoClass::Open_Share_Sheet();
    demoClass::getInstance();
    demoClass::MessageBox("a", "b");
    GoogleAnalytics::setTrackerWithTrackingId("x");
    GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    EXPECT_FALSE(demoClass::currentLanguageCode());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(log.contains("Failed to find static method of sendScreen"));
}

TEST_F(HostCallsTest, ScreenReportLogsCalledFirst) {
    eng::test::LogCapture log;
    GoogleAnalytics::sendScreen("velvetmirror_makeup");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front().tag, "GoogleAnalyticsJni");
    EXPECT_EQ(log.lines.front().message, "called");
}

TEST_F(HostCallsTest, AdCallbacksShowANoticeAndKeepTheKey) {
    isAdColonyAdAvailable();
    EXPECT_TRUE(settings().getBool(keys::kIsAdColonyAdAvailable));
    AdColonyVideoShown();
    // The default is true on purpose: a key that had merely been removed would read as true, so
    // this passes only when false is really stored.
    EXPECT_FALSE(settings().getBool(keys::kIsAdColonyAdAvailable, true));
    const auto notices = host.argsOf(hostclass::kMessageBox);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0],
              (std::vector<std::string>{"AdColony ad Available", "AdColony ad Available"}));
    EXPECT_EQ(notices[1],
              (std::vector<std::string>{"AdColony Video Compelte", "AdColony Video Compelte"}));
}

TEST_F(HostCallsTest, ShareCallbackLogsSharingDone) {
    eng::test::LogCapture log;
    saveShareCallback();
    EXPECT_TRUE(log.contains("Sharing Done"));
}

class ViewSqueezeTest : public test::GameFixture {
  protected:
    ViewSqueezeTest() {
        scene = eng::Scene::create();
        director().runWithScene(scene);
        settings().setBool(keys::kAdGravityBottom, true);
    }
    eng::Ptr<eng::Scene> scene;
};

TEST_F(ViewSqueezeTest, EightyNineSqueezesToPointNineOneFromTheTop) {
    eng::test::LogCapture log;
    ScaleMyView("89");
    // The text 89 is raised by one to give 90 here, and the scale adds a further hundredth, so the
    // scene ends at 0.91 and not at 0.89.
    EXPECT_EQ(ScalePixels, 90.0f);
    EXPECT_TRUE(IsScaleWithAnimation);
    EXPECT_EQ(scene->anchorPoint(), (eng::Vec2{0.5f, 1.0f}));
    seconds(0.5);
    // 90 / 100 in single precision is just under 0.9; with 0.01 added in double precision and
    // rounded back, the scale is the float just below 0.91.
    EXPECT_EQ(scene->scaleY(), 0.90999996662139892578125f);
    EXPECT_NEAR(scene->scaleY(), 0.91, 1e-6);
    EXPECT_EQ(scene->scaleX(), 1.0f);
    EXPECT_EQ(settings().getFloat(keys::kScaleRatio), scene->scaleY());
    EXPECT_FALSE(settings().dirty()) << "the ratio is on disk at once";
    EXPECT_TRUE(log.contains("89 View Scale"));
    EXPECT_TRUE(log.contains("Scale : 0.910000"));
    // The top edge stays where it was: the scene's top-left corner is still at y 1024.
    EXPECT_NEAR(scene->convertToWorldSpace({0, 1024}).y, 1024, 1e-3);

    ScaleMyView("89");
    EXPECT_EQ(scene->numberOfRunningActions(), 0u) << "a second identical report changes nothing";
}

TEST_F(ViewSqueezeTest, WithoutBottomGravityTheBottomEdgeStays) {
    // Replaces the true set by the fixture. The anchor then goes to y 0 instead of 1, so the
    // squeeze pulls the top edge down while a point at height 0 stays put.
    settings().setBool(keys::kAdGravityBottom, false);
    ScaleMyView("89");
    EXPECT_EQ(scene->anchorPoint(), (eng::Vec2{0.5f, 0.0f}));
    seconds(0.5);
    EXPECT_NEAR(scene->scaleY(), 0.91, 1e-6);
    EXPECT_NEAR(scene->convertToWorldSpace({0, 0}).y, 0, 1e-3);
}

class ViewSqueezeBad : public ViewSqueezeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ViewSqueezeBad, NotAWholePercentageIsLoggedAndIgnored) {
    eng::test::LogCapture log;
    ScaleMyView(GetParam());
    // 100 and false are the values from before any squeeze, so a rejected text must leave the
    // globals as well as the scene untouched.
    EXPECT_EQ(ScalePixels, 100.0f);
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("ignored"));
}

// Several of these would pass a lenient number parser in part: "8 9" and "89%" begin with a valid
// number, "0x10" and "1e2" are numbers in other notations. 101 is the first value past the top of
// the range, and the long row of nines does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Squeeze, ViewSqueezeBad,
                         ::testing::Values("", "abc", "-5", "99999999999", "101", "8 9", "89%",
                                           " 89", "0x10", "1e2"));

TEST_F(ViewSqueezeTest, OnlyTheGivenCharactersAreRead) {
    // The host's text need not end where the percentage does: "89" out of "8912".
    const std::string buffer = "8912";
    // The view ends after two characters with no terminator there; reading on to the end of the
    // buffer would give 8912, which is out of range and could not produce 90.
    ScaleMyView(std::string_view(buffer).substr(0, 2));
    EXPECT_EQ(ScalePixels, 90.0f);
    ScaleMyView(std::string_view(buffer).substr(0, 0));
    EXPECT_EQ(ScalePixels, 90.0f) << "nothing given is no percentage";
}

TEST_F(ViewSqueezeTest, EdgesOfTheRange) {
    // Both ends of the range are accepted and get the same two additions: 100 becomes 101 and then
    // 1.01 + 0.01 = 1.02, while 0 becomes 1 and then 0.01 + 0.01 = 0.02.
    ScaleMyView("100");
    EXPECT_EQ(ScalePixels, 101.0f);
    seconds(0.5);
    EXPECT_NEAR(scene->scaleY(), 1.02f, 1e-6);
    ScaleMyView("0");
    EXPECT_EQ(ScalePixels, 1.0f);
    seconds(0.5);
    EXPECT_NEAR(scene->scaleY(), 0.02f, 1e-6);
}

}  // namespace
}  // namespace vm
