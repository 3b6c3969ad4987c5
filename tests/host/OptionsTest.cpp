/*
 * Feeds command lines to parseOptions and checks what comes back. One table pairs accepted
 * arguments with a check on the resulting Options; the other pairs refused arguments with a piece
 * of the error text. Rows of both tables go through parse(), and joined() prints their arguments
 * when a case fails. The plain tests at the end look for fixed phrases in the help text, so
 * rewording the usage or an error message can mean changing this file too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/app/Options.h"
#include "tests/host/CaseNames.h"

namespace host {
namespace {

// Turns the strings of a table row into the views parseOptions takes. The views point into the
// caller's args, which must stay alive during the call; the vector of views is gone once this
// returns.
OptionsParse parse(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return parseOptions(views);
}

// One accepted command line. The check runs after the parse has succeeded, so it can read the
// options without testing for an error first.
struct GoodCommandLine {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
};
// The fixed first word lets an empty command line print as something: {} gives "args" and
// {"--seed", "7"} gives "args --seed 7". Arguments holding spaces are not quoted, so the text is
// for reading and not for splitting again.
std::string joined(const std::vector<std::string>& args) {
    std::string out = "args";
    for (const auto& a : args)
        out += " " + a;
    return out;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const GoodCommandLine& c, std::ostream* os) {
    test::printCase(joined(c.args), os);
}

class OptionsGoodTest : public ::testing::TestWithParam<GoodCommandLine> {};

TEST_P(OptionsGoodTest, Parses) {
    const auto parsed = parse(GetParam().args);
    // Stops here on a refused command line and shows the parser's own message; going on to the
    // check would bury it under mismatched options.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    GetParam().check(parsed.options);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsGoodTest,
    ::testing::Values(
        GoodCommandLine{{},
                        [](const Options& o) {
                            EXPECT_FALSE(o.headless);
                            EXPECT_FALSE(o.window);
                            EXPECT_FALSE(o.seed);
                            EXPECT_TRUE(o.assetFolders.empty());
                        }},
        GoodCommandLine{{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        GoodCommandLine{{"--script", "a.vms", "--shots", "out"},
                        [](const Options& o) {
                            EXPECT_TRUE(o.headless);  // a script never opens a window
                            EXPECT_EQ(o.scriptFile, "a.vms");
                            EXPECT_EQ(o.shotsFolder, "out");
                        }},
        GoodCommandLine{
            {"--assets", "first", "--assets=second", "--data-dir", "d"},
            [](const Options& o) {
                // Repeated --assets add up in command-line order, and the spellings with a space
                // and with = can be mixed. The extra parentheses keep the preprocessor from
                // splitting the macro argument at the comma inside the braces.
                EXPECT_EQ(o.assetFolders, (std::vector<std::string>{"first", "second"}));
                EXPECT_EQ(o.dataFolder, "d");
            }},
        GoodCommandLine{{"--seed", "18446744073709551615", "--lang", "pt-BR", "--verbose"},
                        [](const Options& o) {
                            // This is 2^64 - 1, the largest seed that fits. The table of bad lines
                            // holds the next number up, which must be refused and not wrap round
                            // to 0.
                            EXPECT_EQ(o.seed, 18446744073709551615ull);
                            // The code is kept as typed. The --lang rows below do the same for
                            // underscores, odd letter case, a charset after a dot and a modifier
                            // after @. Even zz-ZZ passes, so the parser judges the shape of a
                            // code, not whether such a language exists.
                            EXPECT_EQ(o.language, "pt-BR");
                            EXPECT_TRUE(o.verbose);
                        }},
        GoodCommandLine{{"--seed=0", "--lang=zh_Hant"},
                        [](const Options& o) {
                            // Zero is a legal seed, unlike a --monkey count of 0, which is
                            // refused.
                            EXPECT_EQ(o.seed, 0u);
                            EXPECT_EQ(o.language, "zh_Hant");
                        }},
        GoodCommandLine{{"--lang", "AR_ae"},
                        [](const Options& o) { EXPECT_EQ(o.language, "AR_ae"); }},
        GoodCommandLine{{"--lang", "zz-ZZ"},
                        [](const Options& o) { EXPECT_EQ(o.language, "zz-ZZ"); }},
        GoodCommandLine{{"--lang", "pt_BR.UTF-8"},
                        [](const Options& o) { EXPECT_EQ(o.language, "pt_BR.UTF-8"); }},
        GoodCommandLine{{"--lang=sr_RS@latin"},
                        [](const Options& o) { EXPECT_EQ(o.language, "sr_RS@latin"); }},
        GoodCommandLine{{"--lang", "de_DE.ISO-8859-15@euro"},
                        [](const Options& o) { EXPECT_EQ(o.language, "de_DE.ISO-8859-15@euro"); }},
        GoodCommandLine{{"--headless", "--keep-data"},
                        [](const Options& o) {
                            EXPECT_TRUE(o.keepData);
                            // Asking to keep the data does not fill in a folder; the two settings
                            // are independent.
                            EXPECT_TRUE(o.dataFolder.empty());
                        }},
        GoodCommandLine{{"--window", "768x1024"},
                        [](const Options& o) {
                            EXPECT_EQ(o.window, (WindowSize{768, 1024}));
                        }},
        GoodCommandLine{{"--window=576X1024"},
                        [](const Options& o) {
                            // A capital X separates the sizes just as well as a small one.
                            EXPECT_EQ(o.window, (WindowSize{576, 1024}));
                        }},
        GoodCommandLine{{"--host-event", "ScaleMyView:89", "--host-event", "Share", "--host-event",
                         "Say:a:b c"},
                        [](const Options& o) {
                            // An ASSERT, because the lines below index up to [2] and a shorter
                            // list would be read out of bounds. It leaves the lambda, which is why
                            // the lambda has to return void.
                            ASSERT_EQ(o.hostEvents.size(), 3u);
                            EXPECT_EQ(o.hostEvents[0].name, "ScaleMyView");
                            EXPECT_EQ(o.hostEvents[0].arg, "89");
                            EXPECT_EQ(o.hostEvents[1].name, "Share");
                            // No colon means the whole text is the name and the argument is empty.
                            EXPECT_EQ(o.hostEvents[1].arg, "");
                            // The split is at the first colon only: "Say:a:b c" gives the name
                            // "Say" and keeps the second colon and the space in the argument.
                            EXPECT_EQ(o.hostEvents[2].arg, "a:b c");
                        }},
        GoodCommandLine{
            {"--check-assets", "assets.tsv", "--log", "run.log", "--headless", "--seconds", "0.5"},
            [](const Options& o) {
                EXPECT_TRUE(o.checkAssets);
                EXPECT_EQ(o.checkAssetsFile, "assets.tsv");
                EXPECT_EQ(o.logFile, "run.log");
                EXPECT_TRUE(o.headless);
                EXPECT_DOUBLE_EQ(o.seconds, 0.5);
            }},
        GoodCommandLine{{"--check-assets"},
                        [](const Options& o) {
                            EXPECT_TRUE(o.checkAssets);
                            EXPECT_EQ(o.checkAssetsFile, "");  // the game's manifest
                        }},
        GoodCommandLine{{"--check-assets", "--data-dir", "d"},
                        [](const Options& o) {
                            EXPECT_TRUE(o.checkAssets);
                            // The file after --check-assets is optional, and a following word that
                            // starts with a dash is read as the next option, so --data-dir keeps
                            // its own value. To pass a file name that begins with a dash, the =
                            // form is needed, as in the next case.
                            EXPECT_EQ(o.checkAssetsFile, "");
                            EXPECT_EQ(o.dataFolder, "d");
                        }},
        GoodCommandLine{{"--check-assets=-odd name.tsv"},
                        [](const Options& o) { EXPECT_EQ(o.checkAssetsFile, "-odd name.tsv"); }},
        GoodCommandLine{{"--headless"}, [](const Options& o) { EXPECT_FALSE(o.checkAssets); }},
        GoodCommandLine{{"--monkey", "20000", "--monkey-log=run.vms", "--seed", "7"},
                        [](const Options& o) {
                            EXPECT_TRUE(o.headless);  // the monkey never opens a window
                            EXPECT_EQ(o.monkeyEvents, 20000u);
                            EXPECT_EQ(o.monkeyLog, "run.vms");
                            EXPECT_FALSE(o.summary);
                        }},
        GoodCommandLine{{"--script", "run.vms", "--summary"}, [](const Options& o) {
                            EXPECT_TRUE(o.summary);
                            // A script run leaves the monkey count unset; giving both options is
                            // an error in the table below.
                            EXPECT_FALSE(o.monkeyEvents);
                        }}));

struct BadCommandLine {
    std::vector<std::string> args;
    // Matched as a substring. Rows that give just the option's name leave the rest of the wording
    // free to change.
    const char* message;  // part of the error
};
void PrintTo(const BadCommandLine& c, std::ostream* os) {
    test::printCase(joined(c.args), os);
}

class OptionsBadTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(OptionsBadTest, SaysWhatIsWrong) {
    const auto parsed = parse(GetParam().args);
    ASSERT_FALSE(parsed.ok());
    // Prints the full error on a mismatch, since find() alone would show two bare positions.
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

// Several rows sit just outside an accepted one: a sign before the width, a missing height, a
// second dot in a language code, a seed of 2^64. The count 1000000000001 would fit in 64 bits, so
// its refusal shows that --monkey has an upper limit of its own.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsBadTest,
    ::testing::Values(
        BadCommandLine{{"--frobnicate"}, "unknown option \"--frobnicate\""},
        BadCommandLine{{"game.vms"}, "unexpected argument \"game.vms\""},
        BadCommandLine{{"--script"}, "--script needs a value"},
        BadCommandLine{{"--script="}, "--script wants a non-empty name"},
        BadCommandLine{{"--verbose=yes"}, "--verbose takes no value"},
        BadCommandLine{{"--check-assets="}, "--check-assets wants a non-empty name"},
        BadCommandLine{{"--check-assets", "a.tsv", "b.tsv"}, "unexpected argument \"b.tsv\""},
        BadCommandLine{{"--seed", "-1"}, "--seed wants a whole number"},
        BadCommandLine{{"--seed", "12abc"}, "(got \"12abc\")"},
        BadCommandLine{{"--seed", "18446744073709551616"}, "--seed"},
        BadCommandLine{{"--window", "768"}, "--window wants WIDTHxHEIGHT"},
        BadCommandLine{{"--window", "768x"}, "--window"},
        BadCommandLine{{"--window", "10x10"}, "each from 100"},
        BadCommandLine{{"--window", "x1024"}, "--window"},
        BadCommandLine{{"--window", "+768x1024"}, "--window"},
        BadCommandLine{{"--lang", "english"}, "--lang wants a language code"},
        BadCommandLine{{"--lang", "e"}, "--lang"}, BadCommandLine{{"--lang", "en-"}, "--lang"},
        BadCommandLine{{"--lang", "pt_BR."}, "--lang"}, BadCommandLine{{"--lang", "en@"}, "--lang"},
        BadCommandLine{{"--lang", "pt.UTF-8.x"}, "--lang"},
        BadCommandLine{{"--lang", "en US"}, "--lang"},
        BadCommandLine{{"--keep-data=yes"}, "--keep-data takes no value"},
        BadCommandLine{{"--host-event", ":89"}, "--host-event wants NAME"},
        BadCommandLine{{"--host-event", "Two words"}, "--host-event"},
        BadCommandLine{{"--seconds", "nan"}, "--seconds wants"},
        BadCommandLine{{"--seconds", "-2"}, "--seconds"},
        BadCommandLine{{"--headless", "--seed"}, "--seed needs a value"},
        BadCommandLine{{"--monkey", "0"}, "--monkey wants a number of events"},
        BadCommandLine{{"--monkey", "-5"}, "--monkey"},
        BadCommandLine{{"--monkey", "1e6"}, "(got \"1e6\")"},
        BadCommandLine{{"--monkey", "1000000000001"}, "--monkey"},
        BadCommandLine{{"--monkey", "5", "--script", "a.vms"}, "exclude each other"},
        BadCommandLine{{"--monkey-log", "run.vms"}, "--monkey-log needs --monkey"},
        BadCommandLine{{"--monkey", "5", "--monkey-log="}, "--monkey-log wants"}));

// A new option has to be added to this list by hand. The placeholders are part of the match: a
// bare "--monkey" would also be found inside "--monkey-log".
TEST(OptionsTest, HelpListsEveryOption) {
    const std::string help = usageText();
    for (const char* option :
         {"--headless", "--script FILE", "--shots DIR", "--data-dir DIR", "--assets DIR",
          "--lang CODE", "--seed N", "--verbose", "--window WxH", "--host-event NAME[:ARG]",
          "--check-assets [FILE]", "--log FILE", "--monkey N", "--monkey-log FILE", "--summary",
          "--keep-data", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The last phrase includes a line break and the indent after it, so rewrapping that paragraph of
// the help fails the test even when the words stay the same.
TEST(OptionsTest, HelpSaysWhatTheLanguageStandsFor) {
    const std::string help = usageText();
    for (const char* words : {"the device's language", "pt_BR.UTF-8", "starts in English",
                              "a\n                          language chosen in the game overrides"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

}  // namespace
}  // namespace host
