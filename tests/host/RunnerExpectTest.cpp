/*
 * Plays short scripts through the headless runner and checks when its expect commands pass or
 * fail. play() returns the failure, if there is one, so EXPECT_FALSE(play(...)) means the script
 * passed and EXPECT_TRUE means it failed as intended. Sound checks depend on order, because each
 * moves a mark that later scripts in the same test still see. The table of shown cases rearranges
 * one sprite and asks for both expect shown and expect hidden, which must give opposite answers.
 */
#include <functional>

#include "engine/audio/AudioPlayer.h"
#include "engine/render/PngCodec.h"
#include "tests/host/CaseNames.h"
#include "tests/host/RunnerFixture.h"

namespace host::test {
namespace {

TEST_F(RunnerFixture, ExpectSceneNamesTheScreenLayer) {
    EXPECT_FALSE(play("expect scene ProbeLayer"));
    const auto failure = play("wait 0.1\nexpect scene TitleLayer");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);
    EXPECT_EQ(failure->text, "expect scene TitleLayer");
    EXPECT_NE(failure->message.find("\"ProbeLayer\""), std::string::npos) << failure->message;
}

// The sprite at order -1 comes before the layers, and a plain Layer follows the ProbeLayer. Taking
// the first child would find the sprite, and taking the last layer would find the wrong one.
TEST_F(RunnerFixture, TheScreenLayerIsTheFirstLayerChildNotTheFirstChild) {
    auto other = eng::Scene::create();
    other->addChild(eng::Sprite::create(), -1);
    other->addChild(ProbeLayer::create());
    other->addChild(eng::Layer::create());
    engine.director().replaceScene(other);
    // The wait lets some ticks pass, so that the replaced scene is in place before the check.
    EXPECT_FALSE(play("wait 0.1\nexpect scene ProbeLayer"));
}

TEST_F(RunnerFixture, ExpectSoundSeesStartsSinceTheLastExpectSound) {
    auto& audio = engine.audio();
    // The handlers are added after the fixture has built its runner, and the scripts still reach
    // them by name. Each passes the script's text on as the file name.
    events.add("Effect", [&](const std::string& f) { audio.playEffect(f); });
    events.add("Music", [&](const std::string& f) { audio.playBackgroundMusic(f, true); });
    // The file name has spaces in it, so host and expect sound must both take the rest of the line
    // as one argument.
    EXPECT_FALSE(play("host Effect GOOD JOB .mp3\nexpect sound GOOD JOB .mp3"));
    // Already seen by the expectation above.
    EXPECT_TRUE(play("expect sound GOOD JOB .mp3"));
    // Two sounds start before the check and the wanted one is the earlier, so every start since
    // the mark counts and not just the latest.
    EXPECT_FALSE(play("host Music theme.mp3\nhost Effect a.mp3\nexpect sound theme.mp3"));
    // A failing expectation also moves the mark: a.mp3 was started before it.
    EXPECT_TRUE(play("expect sound b.mp3"));
    EXPECT_TRUE(play("expect sound a.mp3"));
}

// The steps build on each other, since the runner and engine live for the whole test and the mark
// carries over from one play() to the next. Moving or removing a step changes what the later ones
// see.
TEST_F(RunnerFixture, ExpectSilentFailsOnlyOnAStartSinceTheLastSoundExpectation) {
    auto& audio = engine.audio();
    events.add("Effect", [&](const std::string& f) { audio.playEffect(f); });
    events.add("Music", [&](const std::string& f) { audio.playBackgroundMusic(f, true); });
    // Starts no sound. By the time it is used, theme.mp3 has been started as looping music before
    // the mark, so the silent check has to go by new starts.
    events.add("Volume", [&](const std::string&) { audio.setBackgroundMusicVolume(0); });
    EXPECT_FALSE(play("expect silent theme.mp3"));  // nothing started yet
    // Music and effects both count as started; the failure names the sound.
    const auto failure = play("host Music theme.mp3\nexpect silent theme.mp3");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);
    EXPECT_NE(failure->message.find("\"theme.mp3\" was started"), std::string::npos)
        << failure->message;
    EXPECT_TRUE(play("host Effect GOOD JOB .mp3\nexpect silent GOOD JOB .mp3"));
    // Seen by the failing expectation above, so silent now; another sound is not this one.
    EXPECT_FALSE(play("expect silent GOOD JOB .mp3"));
    EXPECT_FALSE(play("host Effect a.mp3\nexpect silent b.mp3"));
    // A volume change starts nothing.
    EXPECT_FALSE(play("host Volume\nexpect silent theme.mp3"));
    // A silent check moves the mark for the next sound check too.
    EXPECT_FALSE(play("host Effect c.mp3\nexpect silent d.mp3"));
    // c.mp3 did start, but the expect silent for d.mp3 has already moved the mark past it, so this
    // check finds no start and fails.
    EXPECT_TRUE(play("expect sound c.mp3"));
}

// The fixture makes "data" the writable folder and "shots" the place for screenshots. The first
// check fails because the file is not written yet, the last because a file among the shots does
// not count.
TEST_F(RunnerFixture, ExpectFileLooksInTheWritableFolder) {
    EXPECT_TRUE(play("expect file Image_Save.png"));
    temp.write("data/Image_Save.png", "x");
    temp.write("shots/elsewhere.png", "x");
    EXPECT_FALSE(play("expect file Image_Save.png"));
    EXPECT_TRUE(play("expect file elsewhere.png"));
}

// One arrangement of the sprite and the answer expected for it. The callback gets the fixture as
// well, for cases that need its temp folder.
struct ShownCase {
    const char* what;
    // Puts the sprite showing "pic.png" somewhere; returns the name the script asks about.
    std::function<std::string(RunnerFixture&, eng::Sprite&, eng::Node& parent)> arrange;
    bool shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) {
    printCase(c.what, os);
}

// Takes the parameter through WithParamInterface because RunnerFixture is already a Test;
// TestWithParam would bring in a second Test base.
class RunnerShownTest : public RunnerFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(RunnerShownTest, ShownAndHiddenAgree) {
    // The cases count on this size: at scale 1 the sprite reaches 20 points to each side of its
    // position.
    picture("pic.png", 40, 40);
    auto parent = eng::Node::create();
    layer->addChild(parent);
    eng::Sprite* sprite = addSprite("pic.png", {384, 512}, parent.get());
    // Runs once the sprite is in the scene under its own parent, so a case can change either of
    // them.
    const std::string name = GetParam().arrange(*this, *sprite, *parent);
    const bool shown = GetParam().shown;
    const auto shownResult = play("expect shown " + name);
    const auto hiddenResult = play("expect hidden " + name);
    // An empty result means the command passed. For a hidden case expect shown must return an
    // error and expect hidden must not; checking both catches a rule applied to just one of the
    // commands.
    EXPECT_EQ(!shownResult, shown) << (shownResult ? shownResult->message : "");
    EXPECT_EQ(!hiddenResult, !shown) << (hiddenResult ? hiddenResult->message : "");
}

// Name for the cases that change how the sprite is placed or drawn but not which picture it shows.
std::string asIs(RunnerFixture&, eng::Sprite&, eng::Node&) {
    return "pic.png";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RunnerShownTest,
    ::testing::Values(ShownCase{"on screen", asIs, true},
                      ShownCase{"another name",
                                [](RunnerFixture&, eng::Sprite&, eng::Node&) { return "pic2.png"; },
                                false},
                      ShownCase{"invisible",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setVisible(false);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"invisible ancestor",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    p.setVisible(false);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"opacity 0",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setOpacity(0);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"barely opaque",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // Just above zero, which pins the rule: a faint sprite still
                                    // counts as shown, and a fully clear one does not.
                                    s.setOpacity(1);
                                    return asIs(f, s, p);
                                },
                                true},
                      // Opacity is not inherited, so a see-through parent hides nothing.
                      ShownCase{"parent opacity 0",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    p.setOpacity(0);
                                    return asIs(f, s, p);
                                },
                                true},
                      ShownCase{"parked off screen",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setPosition(-5000, 512);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"parked by its parent",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // The sprite's own position is still on screen; added to its
                                    // parent's it is 512 + 3000 = 3512 high. The check must
                                    // therefore use the position in the scene.
                                    p.setPosition(0, 3000);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"scaled back onto the screen",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setPosition(-100, 512);
                                    s.setScale(6);  // 240 wide around x = -100: reaches x = 20
                                    return asIs(f, s, p);
                                },
                                true},
                      ShownCase{"straddling the edge",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // Covers x from 750 to 790 and y from 1010 to 1050. The centre
                                    // is past the corner of the frame, but part of the picture is
                                    // still inside, and that is enough.
                                    s.setPosition(770, 1030);
                                    return asIs(f, s, p);
                                },
                                true},
                      // Shrunk to nothing: a folded menu item is still visible and opaque.
                      ShownCase{"scale 0",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setScale(0);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"flattened to a line",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // The width is still 40, but with no height there is nothing
                                    // to see. One flat side is enough to hide it.
                                    s.setScaleY(0);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"parent at scale 0",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // The sprite's own scale stays 1; the parent's zero has to be
                                    // multiplied in for the check to notice.
                                    p.setScale(0);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"squashed thin but not flat",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // 40 points wide and 40 * 0.05 = 2 points high: thin, yet with
                                    // an area, so it counts as shown.
                                    s.setScale(1, 0.05f);
                                    return asIs(f, s, p);
                                },
                                true},
                      // 40 wide around x = -20: its right edge touches the frame's left edge.
                      ShownCase{"touching the frame's edge from outside",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    s.setPosition(-20, 512);
                                    return asIs(f, s, p);
                                },
                                false},
                      ShownCase{"one point inside the frame",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node& p) {
                                    // Spans x from -39 to 1, so a strip one point wide is in the
                                    // frame. With the case before, this fixes the border: touching
                                    // at 0 is out, any overlap is in.
                                    s.setPosition(-19, 512);
                                    return asIs(f, s, p);
                                },
                                true},
                      ShownCase{"a picture that failed to load",
                                [](RunnerFixture&, eng::Sprite& s, eng::Node&) {
                                    // The script asks for the very name set here, so the hidden
                                    // result cannot come from asking about another picture.
                                    s.setTexture("missing.png");
                                    return "missing.png";
                                },
                                false},
                      ShownCase{"loaded by full path",
                                [](RunnerFixture& f, eng::Sprite& s, eng::Node&) {
                                    // Needs a real file, since the sprite is to be given a full
                                    // path. Filling the buffer with 255 sets alpha along with the
                                    // colours, which makes the picture opaque.
                                    eng::Image img(8, 8);
                                    img.rgba.assign(img.rgba.size(), 255);
                                    const std::string path = f.temp.path("full/Dressup_face.png");
                                    std::filesystem::create_directories(f.temp.path("full"));
                                    EXPECT_TRUE(eng::savePngFile(img, path));
                                    s.setTexture(path);
                                    // Confirms that the sprite keeps the whole path; otherwise
                                    // asking for the bare file name below would prove nothing.
                                    EXPECT_EQ(s.fileName(), path);
                                    return "Dressup_face.png";
                                },
                                true}));

// The script asks for a picture that is not there while another one is. The failure has to name
// the one on screen, so that a wrong name in a script can be corrected from the message alone.
TEST_F(RunnerFixture, ExpectShownFailureListsWhatIsShown) {
    picture("a.png", 10, 10);
    addSprite("a.png", {100, 100});
    const auto failure = play("expect shown b.png");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message.find("\"a.png\""), std::string::npos) << failure->message;
}

}  // namespace
}  // namespace host::test
