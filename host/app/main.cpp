// The velvetmirror program: the game in a desktop window, or played headless from a script.
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/base/LargeBlocks.h"
#include "host/app/HostEvents.h"
#include "host/app/LogOutput.h"
#include "host/app/Options.h"
#include "host/app/ScratchFolder.h"
#include "host/app/Session.h"
#include "host/demo/DemoApplication.h"
#include "host/game/GameApplication.h"
#include "host/sdl/Desktop.h"

int main(int argc, char** argv) {
    // A long session visits many screens, each with pictures of its own: what a screen
    // frees must leave the process, not stay resident for the next one.
    eng::keepLargeBlocksMapped();
    const host::OptionsParse parsed = host::parseOptions(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "velvetmirror: %s\nTry 'velvetmirror --help'.\n",
                     parsed.error.c_str());
        return 2;
    }
    host::Options options = parsed.options;
    if (options.help) {
        std::fputs(host::usageText().c_str(), stdout);
        return 0;
    }
    host::LogOutput log;
    if (std::string error; !log.open(options.verbose, options.logFile, &error)) {
        std::fprintf(stderr, "velvetmirror: --log: %s\n", error.c_str());
        return 2;
    }

    // A headless run (a script, the monkey) plays from a first launch and never touches the
    // player's saves: without --data-dir it gets a fresh folder of its own.
    std::unique_ptr<host::ScratchFolder> scratch;
    if (options.headless && options.dataFolder.empty()) {
        std::string error;
        scratch = host::ScratchFolder::make(&error);
        if (!scratch) {
            std::fprintf(stderr, "velvetmirror: %s\n", error.c_str());
            return 1;
        }
        options.dataFolder = scratch->path();
        if (options.keepData) {
            scratch->keep();
            std::fprintf(stderr, "velvetmirror: this run's data folder is kept at %s\n",
                         scratch->path().c_str());
        }
    }

    // Declared in this order so that the engine, and every scene in it, goes before the
    // game and the callbacks the scenes may still point at.
    host::HostEvents events;
    auto app = options.demo ? host::makeDemoApplication()
                            : host::makeGameApplication(!options.headless, host::showDesktopNotice,
                                                        host::quitDesktop);
    eng::Engine engine;
    host::configureEngine(engine, options);

    if (options.checkAssets) return host::runAssetCheck(engine, options.checkAssetsFile);
    if (options.headless) return host::runHeadless(engine, *app, events, options);
    return host::runDesktop(engine, *app, events, options);
}
