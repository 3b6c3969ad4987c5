/*
 * Translates between language ids and two-letter codes through one table, where the id is the
 * array index. The host's code is looked up there, with English as the fallback.
 */
#include "shell/Language.h"

#include <array>

#include "shell/HostCalls.h"

namespace vm {
namespace {

// Inserting or reordering an entry shifts the ids after it, which breaks kEnglish ("en" at 13) and
// kAccepted.
constexpr std::array<std::string_view, kLanguageCount> kCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};

// Indexes into kCodes, for example 2 is "ar" and 54 is "zh".
constexpr std::array<int, 11> kAccepted = {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54};

}  // namespace

std::string_view deviceLanguageCode(int id) {
    // An id outside 0 to 54 gives an empty view instead of reading past the table.
    return id >= 0 && id < kLanguageCount ? kCodes[static_cast<size_t>(id)] : std::string_view();
}

int languageIdOfCode(std::string_view code) {
    for (size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i] == code) return static_cast<int>(i);
    }
    return -1;
}

int getCurrentLanguageID() {
    const auto code = demoClass::currentLanguageCode();
    const int id = code ? languageIdOfCode(*code) : -1;
    return id >= 0 ? id : kEnglish;
}

bool isAcceptedDeviceLanguage(int id) {
    for (int a : kAccepted) {
        if (a == id) return true;
    }
    return false;
}

}  // namespace vm
