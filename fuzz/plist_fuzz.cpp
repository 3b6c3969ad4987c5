// Feeds arbitrary bytes to the property-list reader and walks whatever tree comes back, so
// both the parser and the value accessors see hostile shapes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/PlistReader.h"

namespace {

size_t walk(const eng::PlistValue& value) {
    size_t seen = 1;
    if (value.isDict()) {
        for (const auto& key : value.keys()) {
            const eng::PlistValue* child = value.find(key);
            if (!child) __builtin_trap();  // every listed key must be found again
            seen += value.getString(key).size() + static_cast<size_t>(value.getInteger(key) & 1) +
                    (value.getBool(key) ? 1 : 0) + (value.getReal(key) > 0 ? 1 : 0);
        }
    }
    for (const auto& item : value.items())
        seen += walk(item);
    if (const auto* data = value.asData()) seen += data->size();
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = [] {
        eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)silenced;
    const eng::PlistResult result =
        eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (result.ok()) {
        volatile size_t sink = walk(*result.value);
        (void)sink;
    } else if (result.error.message.empty()) {
        __builtin_trap();  // a failure must always say why
    }
    return 0;
}
