/*
 * Runs the splash as the first screen of a launch and follows it to its hand-over, with a factory
 * that logs each requested screen and builds a real scene only for the splash.
 */
#include <gtest/gtest.h>

#include "menus/SplashScreen.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

class SplashTest : public test::GameFixture {
  protected:
    SplashTest() {
        My_ScreenSize = {768, 1024};
        picture("Splash_ipad_Potrait@Normal.png", 768, 1024);
        setScreenFactory([this](Screen s) {
            asked.push_back(s);
            return s == Screen::Splash ? SplashScreen::scene() : eng::Scene::create();
        });
    }
    ~SplashTest() override { setScreenFactory(nullptr); }
    std::vector<Screen> asked;
};

TEST_F(SplashTest, ShowsThePictureThenHandsOverToTheTitleWithoutAFade) {
    isMainScreen = true;
    runFirstScreen(Screen::Splash);
    auto* layer = dynamic_cast<SplashScreen*>(director().runningScene()->children().front().get());
    ASSERT_TRUE(layer);
    EXPECT_FALSE(isMainScreen);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(host.count("hideMore"), 1u);
    EXPECT_EQ(host.argsOf("mainScreenFalse").size(), 1u);
    // The splash is still the only request 0.45 s in, and by 0.55 s the title has been asked for,
    // so the hand-over has to fall between those two moments.
    seconds(0.45);
    EXPECT_EQ(asked, (std::vector<Screen>{Screen::Splash}));
    seconds(0.1);
    EXPECT_EQ(asked, (std::vector<Screen>{Screen::Splash, Screen::Title}));
    EXPECT_FALSE(director().isInTransition());
}

}  // namespace
}  // namespace vm
