#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace eng {

// Named static host methods, looked up at run time by class path, method name and
// signature. The host registers its methods at start; tests register fakes. A lookup that
// fails is reported to the caller, which then does nothing.
class HostBridge {
  public:
    // A host method: string arguments in, an optional string result out.
    using Method = std::function<std::optional<std::string>(const std::vector<std::string>& args)>;

    void registerMethod(std::string classPath, std::string name, std::string signature,
                        Method method);
    void unregisterMethod(std::string_view classPath, std::string_view name,
                          std::string_view signature);
    void clear() { methods_.clear(); }

    // The method, or nothing when no method has exactly this class, name and signature.
    const Method* find(std::string_view classPath, std::string_view name,
                       std::string_view signature) const;

    // Looks the method up and calls it. False when the lookup failed (nothing was called);
    // `result` receives what the method returned.
    bool call(std::string_view classPath, std::string_view name, std::string_view signature,
              const std::vector<std::string>& args = {},
              std::optional<std::string>* result = nullptr) const;

  private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Method, std::less<>> methods_;
};

}  // namespace eng
