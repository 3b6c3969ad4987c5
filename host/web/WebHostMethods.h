#pragma once

#include <functional>
#include <string>

namespace eng {
class Engine;
}

namespace host {

// The host methods as a browser page answers them, over the desktop's: sharing hands the
// picture to the system share sheet where the browser has one, else downloads it; notices
// show over the canvas. Everything else (language from the browser's, promotion, analytics
// and advertising to the log) is the desktop's.
void registerWebHostMethods(
    eng::Engine& engine, const std::string& browserLanguage,
    std::function<void(const std::string& name, const std::string& arg)> postHostEvent);

}  // namespace host
