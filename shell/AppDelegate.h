#pragma once

#include <string_view>

namespace vm {

// The application delegate: the launch, and what happens when the application goes to the
// background and comes back.
class AppDelegate {
  public:
    // Runs the launch in its fixed order and starts the splash screen. Returns true.
    bool applicationDidFinishLaunching();
    // Stops the engine's animation loop and silences music and effects; nothing is unloaded.
    void applicationDidEnterBackground();
    // Starts the loop again; volumes follow the music and effects switches as they are now.
    void applicationWillEnterForeground();
};

// The host's callbacks, delivered on the main thread.
// "ScaleMyView": the host says how much of the screen (a percentage) the scene may keep.
void ScaleMyView(std::string_view percentage);
// "saveShareCallback": the share sheet is done.
void saveShareCallback();
// "isAdColonyAdAvailable" / "AdColonyVideoShown".
void isAdColonyAdAvailable();
void AdColonyVideoShown();

// The longest run of the promotion bookkeeping reset; a store claiming more is damaged.
inline constexpr int kMaxBookkeepingResets = 10000;

}  // namespace vm
