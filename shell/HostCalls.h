#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The game's calls into the host. Each looks a static host method up by class, name and
// signature; when the lookup fails the call does nothing.
class demoClass {
  public:
    // Tells the host the language id, as decimal text.
    static void My_LanguageCodeIs(int languageId);
    static void LUMPromotion_ShowMoreButton();
    static void LUMPromotion_HideMoreButton();
    static void LUMPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();
    // Hands "Image_Save.png" of the writable folder to the host's share sheet.
    static void Open_Share_Sheet();
    // The title screen's back key.
    static void getInstance();
    // Both do nothing on this platform.
    static void Initialize_AdmobBanner() {}
    static void LoadLUMPromotion() {}
    // The device's language code, or nothing when the host cannot tell.
    static std::optional<std::string> currentLanguageCode();
    // A notice to the player with a title and a text.
    static void MessageBox(std::string_view text, std::string_view title);
};

class GoogleAnalytics {
  public:
    static void setTrackerWithTrackingId(std::string_view trackingId);
    // Reports the screen the player is on (one of the "velvetmirror_…" names).
    static void sendScreen(std::string_view screenName);
};

// The analytics tracking id of this build (a build setting).
std::string analyticsTrackingId();

}  // namespace vm
