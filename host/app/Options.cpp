/*
 * Turns the command line into an Options value or a single error message. A static table pairs
 * each option name with a function that checks and stores its value; parseOptions walks the
 * arguments, finds the rule, decides where the value comes from and runs that function. The
 * functions return only the tail of a message, and parseOptions puts the option's name before it
 * and the rejected value after it. The first error ends the walk, and conflicts between options
 * are looked for only once all arguments are read.
 */
#include "host/app/Options.h"

#include <cmath>
#include <functional>

#include "engine/base/CharConv.h"

namespace host {
namespace {

// Both limits are inclusive and apply to each side; the --window message is built from them.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;
// One day, 86400 s. The --seconds message spells that number out, so the two have to change
// together.
constexpr double kMaxSeconds = 24 * 3600;
// Far more than any run can finish; a typo of a few digits too many is caught.
constexpr uint64_t kMaxMonkeyEvents = 1'000'000'000'000ULL;

// Compares ASCII ranges, so the answer does not depend on the C locale as std::isalpha's would,
// and the bytes of an accented UTF-8 letter do not count.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Succeeds only when the whole of s is digits and the number fits T. "12x" stops before the end,
// and too large a number sets ec. Since "12x" has by then written 12 into value, callers may use
// value only after a true result.
template <typename T>
bool wholeNumber(std::string_view s, T& value) {
    if (s.empty() || !isDigit(s.front())) return false;  // no sign, no blanks
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// "768x1024" splits at index 3 into "768" and "1024". For "768x" the second substr starts exactly
// at the end, which is allowed and gives an empty piece that wholeNumber refuses; "300x400x500"
// fails on the left-over "x500".
std::optional<WindowSize> windowSize(std::string_view s) {
    const size_t x = s.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    WindowSize size;
    if (!wholeNumber(s.substr(0, x), size.width) || !wholeNumber(s.substr(x + 1), size.height))
        return std::nullopt;
    auto fits = [](int side) { return side >= kMinWindowSide && side <= kMaxWindowSide; };
    if (!fits(size.width) || !fits(size.height)) return std::nullopt;
    return size;
}

// A language code or a locale: two or three letters, then optional parts such as "-BR" or
// "_Hant", then optionally a character set (".UTF-8") and a variant ("@euro"), as the
// locale variables write them.
bool languageCode(std::string_view s) {
    // i marks how much has been accepted. For "pt_BR.UTF-8" it is 2 after the letters, 5 after
    // "_BR" and 11, the full length, after ".UTF-8". The locale names "C" and "POSIX" fail the
    // length test just below.
    size_t i = 0;
    while (i < s.size() && isLetter(s[i]))
        ++i;
    if (i < 2 || i > 3) return false;
    while (i < s.size() && (s[i] == '-' || s[i] == '_')) {
        const size_t start = ++i;
        while (i < s.size() && (isLetter(s[i]) || isDigit(s[i])))
            ++i;
        // A part has 1 to 8 characters, so "en-" and "en--US" are both refused.
        if (i - start < 1 || i - start > 8) return false;
    }
    for (const char mark : {'.', '@'}) {
        if (i >= s.size() || s[i] != mark) continue;
        const size_t start = ++i;
        while (i < s.size() && (isLetter(s[i]) || isDigit(s[i]) || s[i] == '-' || s[i] == '_'))
            ++i;
        if (i - start < 1 || i - start > 16) return false;
    }
    return i == s.size();
}

// One row of the option table. Rows are brace-initialised by position, so reordering these fields
// would mean reordering the rows too.
struct OptionRule {
    std::string_view name;
    bool takesValue;
    // Stores the value; returns an error message, empty when the value is good.
    std::function<std::string(Options&, std::string_view)> apply;
    // The value may be left out: then the next argument is the value only when it is not an
    // option, and `apply` sees an empty one.
    bool valueOptional = false;
};

// An option without a value that switches a setting on.
OptionRule flag(std::string_view name, bool Options::*setting) {
    // The member pointer is captured by value, so the same lambda works for any bool field of
    // Options. It cannot fail, and repeating the option changes nothing.
    return {name, false, [setting](Options& o, std::string_view) {
                o.*setting = true;
                return std::string();
            }};
}

// Checks only that the name is not empty, not that the file or folder exists. On failure `into`
// keeps its old value.
std::string needsFile(std::string_view value, std::string& into) {
    if (value.empty()) return "wants a non-empty name";
    into = std::string(value);
    return {};
}

const std::vector<OptionRule>& optionRules() {
    // Built on the first call and const from then on, so parseOptions can hold a pointer to a row.
    // When an option is repeated, the last value replaces the earlier one, except that --assets
    // and --host-event append to their lists.
    static const std::vector<OptionRule> kRules = {
        flag("--help", &Options::help),
        flag("-h", &Options::help),
        flag("--headless", &Options::headless),
        flag("--verbose", &Options::verbose),
        flag("--demo", &Options::demo),
        flag("--summary", &Options::summary),
        flag("--keep-data", &Options::keepData),
        flag("--check-redraw", &Options::checkRedraw),
        {"--monkey", true,
         [](Options& o, std::string_view v) {
             uint64_t n = 0;
             // Zero is refused, so a set monkeyEvents means at least one event and later code can
             // test just whether it is present.
             if (!wholeNumber(v, n) || n < 1 || n > kMaxMonkeyEvents)
                 return std::string("wants a number of events from 1 to 10^12");
             o.monkeyEvents = n;
             o.headless = true;
             return std::string();
         }},
        {"--monkey-log", true,
         [](Options& o, std::string_view v) { return needsFile(v, o.monkeyLog); }},
        {"--script", true,
         [](Options& o, std::string_view v) {
             o.headless = true;
             return needsFile(v, o.scriptFile);
         }},
        {"--shots", true,
         [](Options& o, std::string_view v) { return needsFile(v, o.shotsFolder); }},
        {"--data-dir", true,
         [](Options& o, std::string_view v) { return needsFile(v, o.dataFolder); }},
        {"--assets", true,
         [](Options& o, std::string_view v) {
             // Goes through a local string so that an empty name adds no entry to the list.
             std::string folder;
             std::string error = needsFile(v, folder);
             if (error.empty()) o.assetFolders.push_back(std::move(folder));
             return error;
         }},
        {"--check-assets", true,
         [](Options& o, std::string_view v) {
             // The flag is separate because an empty checkAssetsFile is a valid request and cannot
             // show whether the option was given.
             o.checkAssets = true;
             o.checkAssetsFile = std::string(v);  // none: the game's own manifest
             return std::string();
         },
         true},
        {"--log", true, [](Options& o, std::string_view v) { return needsFile(v, o.logFile); }},
        {"--lang", true,
         [](Options& o, std::string_view v) {
             if (!languageCode(v))
                 return std::string(
                     "wants a language code or locale such as en, pt-BR or pt_BR.UTF-8");
             o.language = std::string(v);
             return std::string();
         }},
        {"--seed", true,
         [](Options& o, std::string_view v) {
             uint64_t seed = 0;
             // The range is that of uint64_t itself, so a number beyond 2^64-1 is caught as an
             // overflow in wholeNumber.
             if (!wholeNumber(v, seed)) return std::string("wants a whole number from 0 to 2^64-1");
             o.seed = seed;
             return std::string();
         }},
        {"--window", true,
         [](Options& o, std::string_view v) {
             // A bad value leaves window empty, even after an earlier good one, and the next line
             // tells the two cases apart.
             o.window = windowSize(v);
             if (o.window) return std::string();
             return "wants WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinWindowSide) +
                    " to " + std::to_string(kMaxWindowSide) + ", such as 768x1024";
         }},
        {"--host-event", true,
         [](Options& o, std::string_view v) {
             auto request = parseHostEventRequest(v);
             if (!request)
                 return std::string(
                     "wants NAME or NAME:ARG, the name of letters, digits, '_', '-' and '.'");
             o.hostEvents.push_back(std::move(*request));
             return std::string();
         }},
        {"--seconds", true,
         [](Options& o, std::string_view v) {
             double s = -1;
             const auto [end, ec] = eng::from_chars(v.data(), v.data() + v.size(), s);
             // The end test refuses trailing text such as "5s". The isfinite test is needed for
             // NaN, which would pass both range comparisons because each of them is false for it.
             if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(s) || s < 0 ||
                 s > kMaxSeconds)
                 return std::string("wants a number of seconds from 0 to 86400");
             o.seconds = s;
             return std::string();
         }},
    };
    return kRules;
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// After an error the options still hold what the earlier arguments stored, so they are meaningful
// only when ok() is true.
OptionsParse parseOptions(std::span<const std::string_view> args) {
    OptionsParse result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only, so "--log=a=b" gives the value "a=b". Arguments without
        // the double dash stay whole, which makes "-h=1" an unknown option.
        if (const size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionRule* rule = nullptr;
        // Names must match in full; abbreviations are not accepted. The names in the table are
        // distinct, so at most one row matches.
        for (const OptionRule& s : optionRules()) {
            if (s.name == arg) rule = &s;
        }
        if (!rule) {
            // Quotes args[i] rather than arg, which may have been cut at '=', so the user sees the
            // argument as typed.
            result.error = (arg.starts_with("-") ? "unknown option " : "unexpected argument ") +
                           inQuotes(args[i]);
            return result;
        }
        std::string_view value;
        // An inline value wins over the next argument. A required value is taken even when it
        // starts with a dash, so "--seconds -1" reaches the range check; an optional one is not,
        // so "--check-assets --verbose" checks the manifest and also turns on verbose.
        if (rule->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
                // An empty value stands for "none given" in such a rule, so "--check-assets=" is
                // refused instead of quietly selecting the manifest.
                if (value.empty() && rule->valueOptional) {
                    result.error = std::string(arg) + " wants a non-empty name or none at all";
                    return result;
                }
            } else if (i + 1 < args.size() &&
                       !(rule->valueOptional && args[i + 1].starts_with("-"))) {
                // Advancing i consumes the value, so the loop does not read it again as an option.
                value = args[++i];
            } else if (rule->valueOptional) {
                value = {};
            } else {
                result.error = std::string(arg) + " needs a value";
                return result;
            }
        } else if (inlineValue) {
            result.error = std::string(arg) + " takes no value";
            return result;
        }
        // With "--seed x" the pieces join to: --seed wants a whole number from 0 to 2^64-1 (got
        // "x").
        if (std::string problem = rule->apply(result.options, value); !problem.empty()) {
            result.error = std::string(arg) + " " + problem + " (got " + inQuotes(value) + ")";
            return result;
        }
    }
    // Checked after the loop so that the order of the options does not matter: "--monkey-log f
    // --monkey 5" is as good as the reverse.
    const Options& o = result.options;
    if (o.monkeyEvents && !o.scriptFile.empty())
        result.error = "--monkey and --script exclude each other (a monkey log is a script)";
    else if (!o.monkeyLog.empty() && !o.monkeyEvents)
        result.error = "--monkey-log needs --monkey";
    return result;
}

// Starts at 1 to skip the program name; with no further arguments the result is the default
// Options and no error.
OptionsParse parseOptions(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseOptions(args);
}

// Written by hand, not generated from optionRules, so a new or changed option needs its entry
// edited here too. The default of 5 seconds repeats the initial value of Options::seconds.
std::string usageText() {
    return "usage: velvetmirror [options]\n"
           "\n"
           "Opens the game in a phone-shaped window, or plays it without one.\n"
           "\n"
           "  --headless              run on the fixed 1/60 s clock with no window or audio\n"
           "  --script FILE           play a script headless (implies --headless); exits 1\n"
           "                          with the file, line and reason on the first failure\n"
           "  --shots DIR             where the script's relative shot/view files go\n"
           "  --seconds N             headless without a script: run N seconds (default 5)\n"
           "  --monkey N              headless: play N random events (taps, drags, multi-\n"
           "                          touches, back key, waits, host callbacks) and print\n"
           "                          a summary; exits 1 naming the seed and the event on a\n"
           "                          crash, a failed check or a stuck screen\n"
           "  --monkey-log FILE       write the monkey's events to FILE as a script that\n"
           "                          replays the run (with the same --seed and --summary)\n"
           "  --summary               after a headless script, print the events, ticks, scene\n"
           "                          changes, sounds started and ticks on each screen\n"
           "  --check-redraw          headless: draw every frame that redrew only its changed\n"
           "                          rows whole as well, and fail the run if they differ\n"
           "  --data-dir DIR          the writable folder for saves and settings (default:\n"
           "                          the XDG data folder for the window; a fresh temporary\n"
           "                          folder for a headless run, removed at its end)\n"
           "  --keep-data             headless: keep the temporary data folder and print\n"
           "                          where it is\n"
           "  --assets DIR            search DIR for assets before the built-in folders\n"
           "                          (repeatable; the first given is searched first)\n"
           "  --lang CODE             the device's language, as a code or locale such as fr,\n"
           "                          pt-BR or pt_BR.UTF-8 (default: from LC_ALL,\n"
           "                          LC_MESSAGES or LANG); the game takes only some device\n"
           "                          languages and starts in English otherwise, and a\n"
           "                          language chosen in the game overrides it\n"
           "  --seed N                seed the random source (same seed, same run)\n"
           "  --window WxH            window size in pixels, such as 768x1024\n"
           "                          (default: 9:16, 90% of the screen height); headless,\n"
           "                          the window size the game lays itself out for\n"
           "                          (default: 768x1024)\n"
           "  --host-event NAME[:ARG] call a host callback at the start of the first tick\n"
           "                          (repeatable, in order)\n"
           "  --check-assets [FILE]   look up every asset named in FILE (one per line, or\n"
           "                          the name column of a table with a header), or without\n"
           "                          FILE in the game's manifest (assets/manifest.tsv);\n"
           "                          print the missing or broken ones and exit 1 if any\n"
           "  --log FILE              write the log to FILE instead of the terminal\n"
           "                          (errors still go to stderr)\n"
           "  --verbose               include debug lines in the log\n"
           "  --demo                  play the engine demo scene instead of the game\n"
           "  --help                  this text\n"
           "\n"
           "Exit status: 0 done, 1 a failed script, monkey run, asset check or start, 2 a bad\n"
           "command line.\n";
}

}  // namespace host
