/*
 * Forwards the game's requests to static methods of the Android host, with class, method name and
 * signature taken from the hostclass constants. Each wrapper goes through call(), which asks the
 * current engine's host bridge, so an engine must exist first. Arguments travel as strings, and
 * only currentLanguageCode reads an answer back.
 */
#include "shell/HostCalls.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "shell/HostClasses.h"

#ifndef VM_ANALYTICS_TRACKING_ID
// Applies only when the build does not define the macro itself.
#define VM_ANALYTICS_TRACKING_ID "UA-00000000-1"
#endif

namespace vm {
namespace {

using namespace hostclass;

// The defaults suit a method without arguments whose return value is not wanted; a caller that
// wants it passes result.
bool call(const char* cls, const char* name, const char* sig, std::vector<std::string> args = {},
          std::optional<std::string>* result = nullptr) {
    return eng::Engine::current().hostBridge().call(cls, name, sig, args, result);
}

}  // namespace

std::string analyticsTrackingId() {
    return VM_ANALYTICS_TRACKING_ID;
}

void demoClass::My_LanguageCodeIs(int languageId) {
    call(kMainActivity, kCallMultilang, kStringArgVoid, {std::to_string(languageId)});
}

void demoClass::LUMPromotion_ShowMoreButton() {
    call(kMainActivity, kShowMore, kPromotionSignature);
}

void demoClass::LUMPromotion_HideMoreButton() {
    call(kMainActivity, kHideMore, kPromotionSignature);
}

void demoClass::LUMPromotion_ShowHomeScreenPopup(bool show) {
    // The flag is not sent as an argument: it selects one of two host methods, both without
    // parameters.
    call(kMainActivity, show ? kMainScreenTrue : kMainScreenFalse, kPromotionSignature);
}

void demoClass::ShowFullScreenAd() {
    call(kHostActivity, kShowInterstitialAd, kNoArgVoid);
}

void demoClass::Open_Share_Sheet() {
    call(kBridge, kSaveImage, kStringArgVoid, {"Image_Save.png"});
}

void demoClass::getInstance() {
    call(kMainActivity, kGetInstance, kPromotionSignature);
}

std::optional<std::string> demoClass::currentLanguageCode() {
    std::optional<std::string> code;
    // A failed call and a call that leaves code unset both end as nullopt, so callers have one
    // case to handle.
    if (!call(kUtility, kGetCurrentLanguage, kNoArgString, {}, &code)) return std::nullopt;
    return code;
}

void demoClass::MessageBox(std::string_view text, std::string_view title) {
    // The argument order is text first, then title.
    call(kEngineApplication, kMessageBox, kTwoStringsVoid, {std::string(text), std::string(title)});
}

void GoogleAnalytics::setTrackerWithTrackingId(std::string_view trackingId) {
    call(kAnalytics, kSetTracker, kStringArgVoid, {std::string(trackingId)});
}

void GoogleAnalytics::sendScreen(std::string_view screenName) {
    VM_LOGD("GoogleAnalyticsJni", "called");
    // The failure is only logged; the caller gets no sign of it.
    if (!call(kAnalytics, kSendScreen, kStringArgVoid, {std::string(screenName)}))
        VM_LOGE("GoogleAnalyticsJni", "Failed to find static method of sendScreen");
}

}  // namespace vm
