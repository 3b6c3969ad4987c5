/*
 * Checks the script parser with a table of lines it must accept and a table of lines it must
 * refuse, plus single tests for line counting and for a file that is not there. A result holds
 * either a script with its commands or an error with file, line, text and message, so each test
 * asserts which of the two it got before reading further. Every table row runs as a test of its
 * own.
 */
#include <gtest/gtest.h>

#include "host/runner/Script.h"
#include "tests/host/CaseNames.h"

namespace host {
namespace {

using Kind = Command::Kind;

// The defaults are expectations too: a field that a row leaves out must come back from the parser
// with the value given here. The row "wait 1.5", for example, also demands finger 1 and an empty
// name.
struct GoodLine {
    const char* line;
    Kind kind;
    eng::Vec2 from{};
    eng::Vec2 to{};
    double seconds = 0;
    int finger = 1;
    const char* name = "";
    const char* arg = "";
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodLine. Without it a failing row would be printed as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* os) {
    test::printCase(c.line, os);
}

class ScriptGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLineTest, ReadsTheCommand) {
    const GoodLine& want = GetParam();
    const auto parsed = parseScript(want.line, "t.vms");
    ASSERT_TRUE(parsed.script) << parsed.error.describe();
    // This has to be an ASSERT, since the next line indexes the first command.
    ASSERT_EQ(parsed.script->commands.size(), 1u);
    const Command& c = parsed.script->commands[0];
    EXPECT_EQ(c.kind, want.kind);
    EXPECT_EQ(c.line, 1);
    EXPECT_EQ(c.from, want.from);
    EXPECT_EQ(c.to, want.to);
    EXPECT_DOUBLE_EQ(c.seconds, want.seconds);
    EXPECT_EQ(c.finger, want.finger);
    EXPECT_EQ(c.name, want.name);
    EXPECT_EQ(c.arg, want.arg);
}

// Designated initialisers must follow the order in which GoodLine declares its fields. The rows
// also fix some reading rules: tabs separate values, 1e2 is a number, finger 0 is allowed, blanks
// before a file name are dropped, a closing carriage return is not part of the name, and a #
// inside a line starts no comment.
const GoodLine kGoodLines[] = {
    {.line = "wait 1.5", .kind = Kind::Wait, .seconds = 1.5},
    {.line = "wait 0", .kind = Kind::Wait},
    {.line = "tap 384 512", .kind = Kind::Tap, .from = {384, 512}},
    {.line = "  tap\t-10.5 1e2  ", .kind = Kind::Tap, .from = {-10.5f, 100}},
    {.line = "down 1 2 3", .kind = Kind::Down, .from = {1, 2}, .finger = 3},
    {.line = "move 4 5", .kind = Kind::Move, .from = {4, 5}},
    {.line = "up 6 7 0", .kind = Kind::Up, .from = {6, 7}, .finger = 0},
    {.line = "drag 10 20 30 40 0.5",
     .kind = Kind::Drag,
     .from = {10, 20},
     .to = {30, 40},
     .seconds = 0.5},
    {.line = "drag 10 20 30 40 0.5 2",
     .kind = Kind::Drag,
     .from = {10, 20},
     .to = {30, 40},
     .seconds = 0.5,
     .finger = 2},
    {.line = "back", .kind = Kind::Back},
    {.line = "background", .kind = Kind::Background},
    {.line = "foreground", .kind = Kind::Foreground},
    {.line = "host ScaleMyView 89", .kind = Kind::Host, .name = "ScaleMyView", .arg = "89"},
    {.line = "host Share", .kind = Kind::Host, .name = "Share"},
    {.line = "host Say hello  there", .kind = Kind::Host, .name = "Say", .arg = "hello  there"},
    {.line = "shot out/title.png", .kind = Kind::Shot, .name = "out/title.png"},
    {.line = "view my view.png", .kind = Kind::View, .name = "my view.png"},
    {.line = "expect scene TitleLayer", .kind = Kind::ExpectScene, .name = "TitleLayer"},
    // File names are the rest of the line as it stands, inner and trailing blanks too.
    {.line = "expect sound GOOD JOB .mp3", .kind = Kind::ExpectSound, .name = "GOOD JOB .mp3"},
    {.line = "expect silent Main Screen.mp3",
     .kind = Kind::ExpectSilent,
     .name = "Main Screen.mp3"},
    {.line = "expect sound  two  spaces.mp3 ",
     .kind = Kind::ExpectSound,
     .name = "two  spaces.mp3 "},
    {.line = "expect file Image_Save.png\r", .kind = Kind::ExpectFile, .name = "Image_Save.png"},
    {.line = "expect shown Character change.png",
     .kind = Kind::ExpectShown,
     .name = "Character change.png"},
    {.line = "expect hidden a#b.png", .kind = Kind::ExpectHidden, .name = "a#b.png"},
};

// ValuesIn takes the whole array, so a new row in the table is tested without further changes.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptGoodLineTest, ::testing::ValuesIn(kGoodLines));

struct BadLine {
    const char* line;
    const char* message;  // a part of the error message
};
void PrintTo(const BadLine& c, std::ostream* os) {
    test::printCase(c.line, os);
}

class ScriptBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLineTest, NamesTheFileLineAndProblem) {
    const BadLine& bad = GetParam();
    // Comments and blank lines count as lines, so the bad one is line 4.
    const std::string text = std::string("# a script\n\nwait 1\n") + bad.line + "\nwait 1\n";
    const auto parsed = parseScript(text, "dir/t.vms");
    // One bad line refuses the whole script, although the lines around it are good; no partial
    // list of commands is handed out.
    ASSERT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error.file, "dir/t.vms");
    EXPECT_EQ(parsed.error.line, 4);
    // The text must match the line exactly, trailing blanks included, as in the row "view   ".
    EXPECT_EQ(parsed.error.text, bad.line);
    EXPECT_NE(parsed.error.message.find(bad.message), std::string::npos) << parsed.error.message;
    const std::string described = parsed.error.describe();
    EXPECT_NE(described.find("dir/t.vms:4: "), std::string::npos) << described;
    EXPECT_NE(described.find(bad.line), std::string::npos) << described;
}

// Commands are case-sensitive, so "Wait" is unknown. The words nan and inf are read as numbers and
// then refused as not finite, whereas "1s" is no number at all because of its tail. A finger id
// must be whole and not negative, and a wait may not exceed 3600 seconds.
const BadLine kBadLines[] = {
    {"jump 1 2", "unknown command \"jump\""},
    {"Wait 1", "unknown command \"Wait\""},
    {"wait", "missing values"},
    {"wait 1 2", "too many values"},
    {"wait -1", "negative"},
    {"wait nan", "not a finite number"},
    {"wait 1e9", "over 3600 s"},
    {"wait 1s", "\"1s\" is not a number"},
    {"tap 1", "missing values"},
    {"tap 1 inf", "not a finite number"},
    {"tap 1 2 3 4", "too many values"},
    {"tap x 2", "\"x\" is not a number"},
    {"down 1 2 -1", "finger id"},
    {"down 1 2 1.5", "finger id"},
    {"drag 1 2 3 4", "missing values"},
    {"drag 1 2 3 4 -0.5", "negative"},
    {"back now", "too many values"},
    {"background 5", "too many values"},
    {"host", "missing host callback name"},
    {"shot", "missing picture file name"},
    {"view   ", "missing picture file name"},
    {"expect", "expect what?"},
    {"expect colour red", "unknown expectation \"colour\""},
    {"expect sound", "missing sound file name"},
    {"expect silent", "missing sound file name"},
    {"expect scene ", "missing scene class name"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ScriptBadLineTest, ::testing::ValuesIn(kBadLines));

TEST(ScriptTest, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    const auto parsed =
        parseScript("# title\n\n   \n  # indented comment\r\ntap 1 2\r\n\nback", "s");
    ASSERT_TRUE(parsed.script) << parsed.error.describe();
    ASSERT_EQ(parsed.script->commands.size(), 2u);
    EXPECT_EQ(parsed.script->commands[0].line, 5);
    EXPECT_EQ(parsed.script->commands[0].text, "tap 1 2");
    EXPECT_EQ(parsed.script->commands[1].line, 7);
}

TEST(ScriptTest, AMissingFileIsAnError) {
    // A file that cannot be opened is reported through the same error as a bad line, and its
    // description must name the path.
    const auto parsed = loadScript("/nonexistent/velvet/script.vms");
    ASSERT_FALSE(parsed.script);
    EXPECT_NE(parsed.error.describe().find("/nonexistent/velvet/script.vms"), std::string::npos);
}

}  // namespace
}  // namespace host
