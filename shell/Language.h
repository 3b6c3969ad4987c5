#pragma once

#include <string_view>

namespace vm {

inline constexpr int kLanguageCount = 55;
inline constexpr int kEnglish = 13;

// The device language table: a language id is the position of its two-letter code.
std::string_view deviceLanguageCode(int languageId);

// The id of the host's current language code (compared exactly, in table order), or 13
// (English) when the code is not in the table or the host cannot tell.
int getCurrentLanguageID();

// The id of a code, or -1.
int languageIdOfCode(std::string_view code);

// The languages the game takes from the device: ar, de, en, es, fr, hi, ja, ko, nl, ru, zh.
bool isAcceptedDeviceLanguage(int languageId);

}  // namespace vm
