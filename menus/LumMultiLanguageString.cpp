#include "menus/LumMultiLanguageString.h"

#include <set>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/io/PlistReader.h"
#include "engine/io/SettingsStore.h"
#include "shell/GameState.h"
#include "shell/Language.h"
#include "shell/SettingsKeys.h"

namespace vm {
namespace {

constexpr const char* kTag = "MultiLanguage";
constexpr const char* kListFile = "MultiLanguage.plist";

// The string at a language id of a key's array, or nothing.
const std::string* entryAt(const eng::PlistValue* texts, int id) {
    if (!texts || id < 0 || static_cast<size_t>(id) >= texts->size()) return nullptr;
    return texts->items()[static_cast<size_t>(id)].asString();
}

// Once per key, so that a screen built every few seconds does not flood the log.
bool firstFallbackFor(std::string_view key) {
    static std::set<std::string, std::less<>> reported;
    return reported.emplace(key).second;
}

bool firstReportOfStoredId(int id) {
    static std::set<int> reported;
    return reported.insert(id).second;
}

}  // namespace

std::string LumMultiLanguageString(std::string_view key) {
    eng::Engine& engine = eng::Engine::current();
    eng::SettingsStore& settings = engine.settings();
    if (settings.getBool(keys::kIsLocalAppLanguage)) {
        const int stored = settings.getInt(keys::kMyMultiLanguageID);
        // The launch ignores a stored id outside the table too; the language stays as it is.
        if (stored >= 0 && stored < kLanguageCount)
            LanguageID = stored;
        else if (firstReportOfStoredId(stored))
            VM_LOGE(kTag, "stored language id %d is not a language; keeping %d", stored,
                    LanguageID);
    }

    // A missing list is reported below, once per key; the reader would log it on every call.
    eng::PlistResult list;
    if (engine.files().resolve(kListFile)) list = eng::readPlist(engine.files(), kListFile);
    const eng::PlistValue* texts = list.ok() ? list.value->getArray(key) : nullptr;
    if (const std::string* text = entryAt(texts, LanguageID)) return *text;

    const int keyLen = static_cast<int>(key.size());
    if (const std::string* english = entryAt(texts, kEnglish)) {
        if (firstFallbackFor(key))
            VM_LOGE(kTag, "no \"%.*s\" text for language %d; showing English", keyLen, key.data(),
                    LanguageID);
        return *english;
    }
    if (firstFallbackFor(key))
        VM_LOGE(kTag, "no \"%.*s\" text in %s; showing the key", keyLen, key.data(), kListFile);
    return std::string(key);
}

}  // namespace vm
