/*
 * Holds the strings that identify the host's static methods: slash-separated class names, JNI type
 * signatures and method names. A call combines one of each, and the three must agree with a method
 * on the host side, since a mismatch is not noticed at compile time but only when the lookup runs.
 */
#pragma once

namespace vm::hostclass {

// Where the host's static methods live, as the host registers them.
inline constexpr const char* kMainActivity = "com/tallowick/velvetmirror/velvetmirror";
inline constexpr const char* kHostActivity = "com/tallowick/velvetmirror/HostActivity";
inline constexpr const char* kBridge = "com/tallowick/velvetmirror/NativeBridge";
inline constexpr const char* kAnalytics = "com/tallowick/velvetmirror/GoogleAnalytics";
inline constexpr const char* kUtility = "com/tallowick/velvetmirror/Utility";
// The engine application's own services (the message box).
inline constexpr const char* kEngineApplication = "com/tallowick/velvetmirror/EngineApplication";

// Signatures.
inline constexpr const char* kPromotionSignature = "()Lcom/tallowick/velvetmirror/velvetmirror;";
// In a JNI signature the parameter types stand in parentheses and the return type follows; L…;
// wraps an object class and V means void. This one takes one string and returns nothing.
inline constexpr const char* kStringArgVoid = "(Ljava/lang/String;)V";
inline constexpr const char* kNoArgVoid = "()V";
inline constexpr const char* kNoArgString = "()Ljava/lang/String;";
// Two strings follow each other without a separator, since each semicolon already ends its type.
inline constexpr const char* kTwoStringsVoid = "(Ljava/lang/String;Ljava/lang/String;)V";

// Method names.
inline constexpr const char* kCallMultilang = "call_multilang";
inline constexpr const char* kShowMore = "showMore";
inline constexpr const char* kHideMore = "hideMore";
// This name and the next are the two halves of one on/off switch; the boolean is carried by the
// choice of name.
inline constexpr const char* kMainScreenTrue = "mainScreenTrue";
inline constexpr const char* kMainScreenFalse = "mainScreenFalse";
inline constexpr const char* kGetInstance = "getInstance";
inline constexpr const char* kShowInterstitialAd = "showInterstitialAd";
inline constexpr const char* kSaveImage = "SaveImageAndroidJNI";
inline constexpr const char* kSetTracker = "setTrackerWithTrackingId";
inline constexpr const char* kSendScreen = "sendScreen";
inline constexpr const char* kGetCurrentLanguage = "getCurrentLanguage";
inline constexpr const char* kMessageBox = "messageBox";

}  // namespace vm::hostclass
