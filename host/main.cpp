// The velvetmirror program. Until the game's screens exist it plays the engine demo on the
// headless clock and reports what happened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/demo/DemoScene.h"

namespace {

void usage() {
    std::puts(
        "usage: velvetmirror [options]\n"
        "  --headless        run on the fixed 1/60 s clock without a window (the default for now)\n"
        "  --seconds N       how long the demo runs (default 5)\n"
        "  --verbose         print debug log lines\n"
        "  --help            this text");
}

}  // namespace

// Returns 0 after a run or --help and 2 for a bad option. Arguments are handled in order, so
// --help ends the program before later ones are looked at.
int main(int argc, char** argv) {
    double seconds = 5.0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--headless") {
            // The only mode so far.
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            // The whole argument must be a number: "5s" leaves end at the "s" and is refused. The
            // range test is written as a negated match so that NaN, which fails both comparisons,
            // is refused too.
            if (!end || *end || !(seconds >= 0 && seconds <= 3600)) {
                std::fprintf(stderr, "velvetmirror: --seconds wants a number from 0 to 3600\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "velvetmirror: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // Set before the engine is made, so that log lines from its construction pass through here as
    // well.
    eng::setLogSink([verbose](eng::LogLevel level, std::string_view tag, std::string_view msg) {
        if (level == eng::LogLevel::Debug && !verbose) return;
        // A string_view need not end in a null, so its length goes along as the precision, which
        // printf takes as an int.
        std::printf("[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                    static_cast<int>(msg.size()), msg.data());
    });

    eng::Engine engine;
    auto& director = engine.director();
    director.runWithScene(host::makeDemoScene());
    // A scripted player: a tap on the last ball while it still waits, then the back key.
    director.advanceSeconds(0.5);
    // The fifth ball rests at x = 134 + 125 * 4 = 634 and waits 0.2 * 4 = 0.8 s before its first
    // move, so 0.5 s into the run it is still there.
    director.queueTouch(eng::TouchPhase::Began, 1, {634, 512});
    director.advanceTicks(1);
    director.queueTouch(eng::TouchPhase::Ended, 1, {634, 512});
    director.advanceSeconds(1.5);
    director.queueBackKey();
    // About two seconds have been played by now, so the default of 5 leaves 3.0 to run.
    director.advanceSeconds(seconds > 2.0 ? seconds - 2.0 : 0.0);
    std::printf("demo: %llu ticks, %.2f s of game time, %zu nodes in the scene\n",
                static_cast<unsigned long long>(director.tickIndex()), director.time(),
                director.runningScene() ? director.runningScene()->childCount() : 0u);
    return 0;
}
