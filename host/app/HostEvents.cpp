/*
 * Keeps a table of callbacks by name and runs them, either at once through dispatch() or from the
 * director's queue through post(), which ends in dispatch() too. parseHostEventRequest() turns
 * text into the name and argument those calls take.
 */
#include "host/app/HostEvents.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace host {
namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

// Only the first colon splits, so "a:b:c" gives the name "a" and the argument "b:c". "a:" and "a"
// both give an empty argument.
std::optional<HostEventRequest> parseHostEventRequest(std::string_view text) {
    const size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name.empty()) return std::nullopt;
    for (char c : name) {
        if (!isNameChar(c)) return std::nullopt;
    }
    HostEventRequest request{std::string(name), {}};
    if (colon != std::string_view::npos) request.arg = std::string(text.substr(colon + 1));
    return request;
}

void HostEvents::add(std::string name, Callback callback) {
    callbacks_[std::move(name)] = std::move(callback);
}

bool HostEvents::contains(std::string_view name) const {
    return callbacks_.find(name) != callbacks_.end();
}

std::vector<std::string> HostEvents::names() const {
    std::vector<std::string> out;
    for (const auto& entry : callbacks_)
        out.push_back(entry.first);
    return out;
}

bool HostEvents::dispatch(std::string_view name, const std::string& arg) const {
    const auto it = callbacks_.find(name);
    // An empty std::function is refused like an unknown name, since calling it would throw.
    if (it == callbacks_.end() || !it->second) {
        VM_LOGE("host", "no host callback named \"%.*s\"; ignored", static_cast<int>(name.size()),
                name.data());
        return false;
    }
    VM_LOGD("host", "host callback %.*s(%s)", static_cast<int>(name.size()), name.data(),
            arg.c_str());
    it->second(arg);
    return true;
}

void HostEvents::post(eng::Director& director, std::string name, std::string arg) const {
    // The strings move into the closure to outlive this call, and the name is looked up only when
    // it runs.
    director.post([this, name = std::move(name), arg = std::move(arg)] { dispatch(name, arg); });
}

}  // namespace host
