#pragma once

#include <string>
#include <string_view>

namespace vm {

// The text of a key in the current language, from "MultiLanguage.plist" (read afresh on every
// call). A player's own language choice in the settings becomes LanguageID first. When the
// list has no text for the language, the English text is shown, and when it has none at
// all, the key itself; each key that needs a fallback is logged once.
std::string LumMultiLanguageString(std::string_view key);

}  // namespace vm
