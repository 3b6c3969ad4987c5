#pragma once

namespace vm::keys {

// The keys the game keeps in the persistent settings store, with their types. A missing
// key reads as its type's default (false, 0, 0.0, empty).
inline constexpr const char* kIsLocalAppLanguage = "IsLocalAppLanguage";  // bool
inline constexpr const char* kMyMultiLanguageID = "MyMultiLanguageID";    // int
inline constexpr const char* kScaleRatio = "Scale_Ratio";                 // float
inline constexpr const char* kAdGravityBottom = "Ad_Gravity_Bottom";      // bool
inline constexpr const char* kSpineResetData = "SpineResetData";          // int
inline constexpr const char* kSpineDataFlagPrefix = "SpineDataFlag_";     // bool, + a string
inline constexpr const char* kSpineIndex = "SpineIndex";                  // int
inline constexpr const char* kIsAppOpenFirstTimeSpine = "IsAppOpenFirsTime_Spine";  // bool
inline constexpr const char* kIsAdColonyAdAvailable = "isAdColonyAdAvailable";      // bool

}  // namespace vm::keys
