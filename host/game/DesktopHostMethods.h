#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace host {

// What the desktop does when the game calls its host. Everything the phone's host does
// with advertising, promotion and analytics goes to the log here.
struct DesktopHostSettings {
    // The language code the player asked for (--lang); empty: the locale's.
    std::string language{};
    // A window exists: the share sheet may open the picture, notices may show in it.
    bool windowed = false;
    // Shows a short notice to the player without blocking (the window's title, say).
    std::function<void(const std::string& text)> showNotice{};
    // Sends a host callback back to the game (delivered at the start of a tick).
    std::function<void(const std::string& name, const std::string& arg)> postHostEvent{};
    // Leaves the game as closing the window would (the title's back key); only with a
    // window. Without it the call is logged.
    std::function<void()> quit{};
};

// Registers the desktop implementation of every host method the game calls.
void registerDesktopHostMethods(eng::Engine& engine, DesktopHostSettings settings);

// The two-letter language code of a locale string such as "pt_BR.UTF-8"; empty for "C",
// "POSIX" or anything that does not start with two letters.
std::string languageOfLocale(const std::string& locale);

// The language the desktop reports: --lang, else LC_ALL, LC_MESSAGES, LANG; else "en". A
// locale form ("pt_BR.UTF-8", "pt-BR") is reduced to its two letters.
std::string desktopLanguage(const std::string& requested);

// What to tell the player about a --lang the game will not start in: a code outside the
// device table (a warning), or one the game does not take from the device; empty otherwise.
std::string languageWarning(const std::string& requested);

// The pictures folder named in the text of an XDG user-dirs file (XDG_PICTURES_DIR, with
// "$HOME" replaced by home); empty when the file names none.
std::string picturesFolderFromUserDirs(std::string_view userDirs, const std::string& home);

// The player's XDG pictures folder when there is one (an existing folder), else empty.
std::string xdgPicturesFolder();

// A name for a shared picture that no file in `folder` has yet: "Velvet Mirror", the local
// date and time, and " 2", " 3" ... after it when that is taken.
std::string sharedPictureName(const std::string& folder, std::time_t when);

}  // namespace host
