/*
 * Keeps host methods in a map under the exact triple of class path, name and signature, so
 * overloads that differ only in signature stay apart; call() goes through find() and runs what it
 * gets.
 */
#include "engine/platform/HostBridge.h"

namespace eng {

void HostBridge::registerMethod(std::string classPath, std::string name, std::string signature,
                                Method method) {
    // Calling an empty function would throw std::bad_function_call, so none is stored; an earlier
    // method under the same key stays.
    if (!method) return;
    methods_[Key{std::move(classPath), std::move(name), std::move(signature)}] = std::move(method);
}

void HostBridge::unregisterMethod(std::string_view classPath, std::string_view name,
                                  std::string_view signature) {
    methods_.erase(Key{std::string(classPath), std::string(name), std::string(signature)});
}

const HostBridge::Method* HostBridge::find(std::string_view classPath, std::string_view name,
                                           std::string_view signature) const {
    auto it = methods_.find(Key{std::string(classPath), std::string(name), std::string(signature)});
    // The pointer leads into the map: changes to other keys leave it valid, erasing this entry
    // does not.
    return it == methods_.end() ? nullptr : &it->second;
}

bool HostBridge::call(std::string_view classPath, std::string_view name, std::string_view signature,
                      const std::vector<std::string>& args,
                      std::optional<std::string>* result) const {
    const Method* m = find(classPath, name, signature);
    if (!m) return false;
    // Copy: the method may register or unregister methods while it runs.
    Method method = *m;
    std::optional<std::string> r = method(args);
    if (result) *result = std::move(r);
    return true;
}

}  // namespace eng
