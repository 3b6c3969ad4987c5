#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/app/Application.h"

namespace host {

// The game, as the host runs it: the launch, its host callbacks and the desktop's host
// methods. `showNotice` (optional) shows a notice in the window; `quit` (optional) closes it,
// for the title's back key.
std::unique_ptr<Application> makeGameApplication(
    bool windowed, std::function<void(const std::string&)> showNotice = {},
    std::function<void()> quit = {});

}  // namespace host
