#pragma once

#include <functional>
#include <string>

namespace eng {
class Engine;
}

namespace host {

// What the desktop does when the game calls its host. Everything the phone's host does
// with advertising, promotion and analytics goes to the log here.
struct DesktopHostSettings {
    // The language code the player asked for (--lang); empty: the locale's.
    std::string language;
    // A window exists: the share sheet may open the picture, notices may show in it.
    bool windowed = false;
    // Shows a short notice to the player without blocking (the window's title, say).
    std::function<void(const std::string& text)> showNotice;
    // Sends a host callback back to the game (delivered at the start of a tick).
    std::function<void(const std::string& name, const std::string& arg)> postHostEvent;
};

// Registers the desktop implementation of every host method the game calls.
void registerDesktopHostMethods(eng::Engine& engine, DesktopHostSettings settings);

// The two-letter language code of a locale string such as "pt_BR.UTF-8"; empty for "C",
// "POSIX" or anything that does not start with two letters.
std::string languageOfLocale(const std::string& locale);

// The language the desktop reports: --lang, else LC_ALL, LC_MESSAGES, LANG; else "en".
std::string desktopLanguage(const std::string& requested);

}  // namespace host
