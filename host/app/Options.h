#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/app/HostEvents.h"

namespace host {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// What the command line asks for.
struct Options {
    bool help = false;
    bool headless = false;  // also set by --script
    std::string scriptFile;
    std::string shotsFolder;
    // The writable folder. When empty: the XDG data folder for the window, a fresh temporary
    // folder for a headless run (removed at exit unless keepData).
    std::string dataFolder;
    bool keepData = false;
    std::vector<std::string> assetFolders;  // searched before the built-in ones, in order
    std::string language;  // the device's language as given (a code or a locale form)
    std::optional<uint64_t> seed;
    bool verbose = false;
    bool demo = false;                 // the engine demo instead of the game
    std::optional<WindowSize> window;  // fitted to the screen when not given
    std::vector<HostEventRequest> hostEvents;
    bool checkAssets = false;     // --check-assets: check the assets instead of playing
    std::string checkAssetsFile;  // the list to check; the game's manifest when empty
    std::string logFile;
    double seconds = 5.0;                  // how long a headless run without a script lasts
    std::optional<uint64_t> monkeyEvents;  // --monkey: random events to play (implies headless)
    std::string monkeyLog;                 // where the monkey writes its events as a script
    bool summary = false;  // print the run summary (screens, scene changes, sounds) at the end
    // Every frame drawn in part also drawn whole and compared; a difference fails the run.
    bool checkRedraw = false;
};

struct OptionsParse {
    Options options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. Options take their value as the next
// argument or after '=' ("--seed 7", "--seed=7"); --check-assets may go without one.
OptionsParse parseOptions(std::span<const std::string_view> args);
OptionsParse parseOptions(int argc, char** argv);

// The --help text.
std::string usageText();

}  // namespace host
