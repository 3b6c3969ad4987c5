/*
 * Runs the launch, follows the application to the background and back, and answers the host's
 * callbacks. The launch settles the language, then the window size and device class, then the
 * stored settings, and starts the splash only after that, because screens lay themselves out from
 * those globals. ScaleMyView checks the host's text, keeps the result in ScalePixels and squeezes
 * the running scene according to a stored flag that the launch sets.
 */
#include "shell/AppDelegate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Language.h"
#include "shell/Navigation.h"
#include "shell/SettingsKeys.h"

namespace vm {
namespace {

constexpr const char* kTag = "AppDelegate";

eng::SettingsStore& store() {
    return eng::Engine::current().settings();
}

// The stored language choice, or -1 when there is none. A stored id outside the table
// would index past the language lists, so it counts as no choice.
int storedLanguageChoice() {
    // The id is read only when the flag says a choice was made.
    if (!store().getBool(keys::kIsLocalAppLanguage)) return -1;
    const int id = store().getInt(keys::kMyMultiLanguageID);
    if (id < 0 || id >= kLanguageCount) {
        VM_LOGE(kTag, "stored language id %d is not a language; the device decides", id);
        return -1;
    }
    return id;
}

// One window size in one orientation. Every match sets isIphone5; setsIphone6 tells whether
// isIphone6 is set as well.
struct DeviceRow {
    float w, h;
    bool setsIphone6;
};

// Small devices, matched by exact equality of the logical window size.
constexpr DeviceRow kPortraitRows[] = {
    {320, 568, false}, {1242, 2208, true}, {750, 1334, true}, {960, 1704, true}, {640, 1136, true}};
// The portrait rows with width and height swapped, so a new size needs a row in both tables.
constexpr DeviceRow kLandscapeRows[] = {
    {568, 320, false}, {2208, 1242, true}, {1334, 750, true}, {1704, 960, true}, {1136, 640, true}};

// Picks the large design frame by orientation, then lets a matching row replace it. A 750 x 1334
// window starts with 768 x 1024, matches the third portrait row, sets both flags and ends with 320
// x 480. A square window counts as landscape. The flags are only ever raised here.
void classifyDevice() {
    const float w = GlobalSizeX, h = GlobalSizeY;
    const bool portrait = w < h;
    My_ScreenSize = portrait ? eng::Size{768, 1024} : eng::Size{1024, 768};
    for (const DeviceRow& row : portrait ? std::span<const DeviceRow>(kPortraitRows)
                                         : std::span<const DeviceRow>(kLandscapeRows)) {
        // Whole numbers of this size are exact in a float, so equality is dependable; a window one
        // unit off keeps the large frame.
        if (row.w == w && row.h == h) {
            isIphone5 = true;
            if (row.setsIphone6) isIphone6 = true;
            I5_Width = 44;
            My_ScreenSize = portrait ? eng::Size{320, 480} : eng::Size{480, 320};
            return;
        }
    }
}

// Entries are numbered from 1000, and each holds a name whose flag is cleared. The stored number
// is the last entry, included: 1002 clears the flags named by entries 1000, 1001 and 1002.
void resetPromotionBookkeeping() {
    int runs = 0;
    for (int i = 1000; store().getInt(keys::kSpineResetData) >= i; ++i) {
        // Counted before the work, so exactly kMaxBookkeepingResets entries can be cleared before
        // the loop gives up.
        if (++runs > kMaxBookkeepingResets) {
            VM_LOGE(kTag, "promotion bookkeeping claims more than %d entries; stopping",
                    kMaxBookkeepingResets);
            break;
        }
        const std::string name = store().getString(std::to_string(i));
        VM_LOGD(kTag, "%s", name.c_str());
        store().setBool(std::string(keys::kSpineDataFlagPrefix) + name, false);
        store().flush();
    }
}

// Full volume needs both the application in front and the switch on. The switches themselves are
// not changed, so coming back restores the player's choice.
void applyVolumes(bool on) {
    auto& audio = eng::Engine::current().audio();
    audio.setBackgroundMusicVolume(on && music != 0 ? 1.0f : 0.0f);
    audio.setEffectsVolume(on && effects != 0 ? 1.0f : 0.0f);
}

// Reads a whole number from 0 to 100, nothing else.
bool parsePercentage(std::string_view text, int& out) {
    if (text.empty() || text.size() > 3) return false;
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end check refuses "12a", where parsing stops at the letter, and the range check refuses
    // "-5". On failure out keeps its old value.
    if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n > 100) return false;
    out = n;
    return true;
}

// Both branches reach the same scale and differ only in the edge that stays put. For a percentage
// of 80, ScalePixels is 81 and the scale is 0.81 + 0.01 = 0.82.
void squeezeRunningScene() {
    eng::Scene* scene = eng::Engine::current().director().runningScene();
    if (!scene) return;
    float s;
    if (store().getBool(keys::kAdGravityBottom)) {
        scene->setAnchorPoint({0.5f, 1.0f});  // the top edge stays in place
        const float fraction = ScalePixels / 100.0f;
        s = static_cast<float>(static_cast<double>(fraction) + 0.01);
    } else {
        VM_LOGI(kTag, "Scale :e %f", static_cast<double>(ScalePixels));
        scene->setAnchorPoint({0.5f, 0.0f});  // the bottom edge stays
        const float fraction = -ScalePixels / 100.0f;
        s = static_cast<float>(std::fabs(static_cast<double>(fraction) - 0.01));
    }
    VM_LOGI(kTag, "Scale : %f", static_cast<double>(s));
    if (s == scene->scaleY()) return;
    // Only the height is squeezed. The target is stored at once, while the scene takes half a
    // second to reach it.
    scene->runAction(eng::ScaleTo::create(0.5, 1.0f, s));
    store().setFloat(keys::kScaleRatio, s);
    store().flush();
    VM_LOGI(kTag, "Scale : %f", static_cast<double>(store().getFloat(keys::kScaleRatio)));
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = eng::Engine::current().director();
    // 1. Analytics.
    GoogleAnalytics::setTrackerWithTrackingId(analyticsTrackingId());
    // 2. The view is the host's; report the logical window.
    const eng::Size window = director.windowSize();
    VM_LOGI(kTag, "screen size %f %f", static_cast<double>(window.width),
            static_cast<double>(window.height));
    // 3. The 768 × 1024 design frame, stretched to the whole window.
    My_ScreenSize = {768, 1024};
    // 4.
    Btn_Scale_Y = 0.75f;
    // 5. Language, first pass: the host hears the raw device id.
    const int stored = storedLanguageChoice();
    // May hold a device id the game does not offer until the second pass replaces it.
    LanguageID = stored >= 0 ? stored : getCurrentLanguageID();
    demoClass::My_LanguageCodeIs(LanguageID);
    // 6. Language, second pass: a device language the game does not offer becomes English.
    const int storedAgain = storedLanguageChoice();
    if (storedAgain >= 0) {
        LanguageID = storedAgain;
        demoClass::My_LanguageCodeIs(LanguageID);
    } else {
        const int device = getCurrentLanguageID();
        // The host is not told of this change: it keeps the raw device id from the first pass.
        LanguageID = isAcceptedDeviceLanguage(device) ? device : kEnglish;
    }
    // 7, 8. Orientation and device class.
    const eng::Size now = director.windowSize();
    // classifyDevice reads these two, so they must be filled in first.
    GlobalSizeX = now.width;
    GlobalSizeY = now.height;
    classifyDevice();
    // 9.
    store().setFloat(keys::kScaleRatio, 1.0f);
    store().flush();
    store().setBool(keys::kAdGravityBottom, true);
    store().flush();
    // 10, 11. The host's promotion bookkeeping.
    resetPromotionBookkeeping();
    store().setInt(keys::kSpineIndex, 1);
    store().flush();
    store().setBool(keys::kIsAppOpenFirstTimeSpine, false);
    store().flush();
    // Must come after the reset, which uses the old number as its upper bound; written earlier,
    // the flags of later entries would stay set.
    store().setInt(keys::kSpineResetData, 1000);
    store().flush();
    // 12. The director runs at 1/60 s a tick already. 13.
    runFirstScreen(Screen::Splash);
    // 14.
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadLUMPromotion();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // With the loop stopped no timer can build a screen that turns the music up while away.
    eng::Engine::current().director().stopAnimation();
    applyVolumes(false);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Engine::current().director().startAnimation();
    applyVolumes(true);
}

void ScaleMyView(std::string_view percentage) {
    int n = 0;
    if (!parsePercentage(percentage, n)) {
        // A string_view need not end in a zero, so the length is passed along, cut to 64
        // characters to keep the log line short.
        VM_LOGE(kTag, "view squeeze \"%.*s\" is not a whole percentage from 0 to 100; ignored",
                static_cast<int>(std::min<size_t>(percentage.size(), 64)), percentage.data());
        return;
    }
    // One is added, so the value runs from 1 to 101 and the scale cannot reach zero.
    ScalePixels = static_cast<float>(n + 1);
    IsScaleWithAnimation = true;
    squeezeRunningScene();
    VM_LOGI(kTag, "%d View Scale", n);
}

void saveShareCallback() {
    VM_LOGI(kTag, "Sharing Done");
}

void isAdColonyAdAvailable() {
    demoClass::MessageBox("AdColony ad Available", "AdColony ad Available");
    // Kept in the settings, so the flag can outlast this run; AdColonyVideoShown clears it.
    store().setBool(keys::kIsAdColonyAdAvailable, true);
    store().flush();
}

void AdColonyVideoShown() {
    demoClass::MessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    store().setBool(keys::kIsAdColonyAdAvailable, false);
    store().flush();
}

}  // namespace vm
