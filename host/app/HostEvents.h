#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Director;
}

namespace host {

// A host callback asked for by name, with an optional argument ("ScaleMyView", "89").
struct HostEventRequest {
    std::string name;
    std::string arg;
};

// Reads NAME[:ARG]; nothing when the name is empty or has characters other than letters,
// digits, '_', '-' and '.'.
std::optional<HostEventRequest> parseHostEventRequest(std::string_view text);

// The callbacks the desktop shell, the command line and scripts can call by name. They run
// on the main thread at the start of a tick, like touches, so the game never sees them
// arrive in the middle of its own work.
class HostEvents {
  public:
    using Callback = std::function<void(const std::string& arg)>;

    // Registers or replaces the callback of a name.
    void add(std::string name, Callback callback);
    bool contains(std::string_view name) const;
    // The registered names, in name order.
    std::vector<std::string> names() const;

    // Calls the callback now; an unknown name is logged and ignored (false).
    bool dispatch(std::string_view name, const std::string& arg) const;

    // Hands the call to the director for the start of its next tick. Thread-safe as long as
    // no callback is added meanwhile; the registry must outlive the director's queue.
    void post(eng::Director& director, std::string name, std::string arg) const;

  private:
    std::map<std::string, Callback, std::less<>> callbacks_;
};

}  // namespace host
