/*
 * Exercises how a HostBridge finds handlers kept under a class path, a method name and a
 * signature. Each test builds its own bridge, registers one lambda and looks it up through call,
 * whose bool says whether a handler was found, while the handler's own result travels separately
 * through an optional out parameter.
 */
#include <gtest/gtest.h>

#include "engine/platform/HostBridge.h"

namespace eng {
namespace {

constexpr const char* kActivity = "com/example/app/Main";

TEST(HostBridge, CallsTheMethodRegisteredUnderExactlyThatKey) {
    HostBridge bridge;
    std::vector<std::string> seen;
    bridge.registerMethod(kActivity, "call_multilang", "(Ljava/lang/String;)V",
                          [&](const std::vector<std::string>& args) -> std::optional<std::string> {
                              seen = args;
                              // A handler that gives no value still counts as a successful call,
                              // so the bool checked below is true.
                              return std::nullopt;
                          });
    EXPECT_TRUE(bridge.call(kActivity, "call_multilang", "(Ljava/lang/String;)V", {"26"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"26"}));
}

struct Miss {
    const char* classPath;
    const char* name;
    const char* signature;
};

class HostBridgeMiss : public ::testing::TestWithParam<Miss> {};

// Any difference in class, name or signature is a failed lookup: nothing is called.
TEST_P(HostBridgeMiss, FailedLookupCallsNothing) {
    HostBridge bridge;
    int calls = 0;
    bridge.registerMethod(kActivity, "showMore", "()V",
                          [&](const auto&) -> std::optional<std::string> {
                              ++calls;
                              return "x";
                          });
    // Filled beforehand to show that a failed lookup leaves the out parameter alone instead of
    // clearing it.
    std::optional<std::string> result = "untouched";
    EXPECT_FALSE(
        bridge.call(GetParam().classPath, GetParam().name, GetParam().signature, {}, &result));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(result, "untouched");
}

// The second row differs from the registered key only in letter case, the third only in return
// type.
INSTANTIATE_TEST_SUITE_P(Keys, HostBridgeMiss,
                         ::testing::Values(Miss{"com/example/app/Other", "showMore", "()V"},
                                           Miss{kActivity, "showmore", "()V"},
                                           Miss{kActivity, "showMore", "()Ljava/lang/String;"},
                                           Miss{"", "", ""}));

TEST(HostBridge, ReturnsTheResultAndSurvivesSelfUnregistering) {
    HostBridge bridge;
    bridge.registerMethod("u", "getCurrentLanguage", "()Ljava/lang/String;",
                          [&](const auto&) -> std::optional<std::string> {
                              // The handler erases its own entry while still running, so call has
                              // to keep the callable alive until it returns.
                              bridge.unregisterMethod("u", "getCurrentLanguage",
                                                      "()Ljava/lang/String;");
                              return "ja";
                          });
    std::optional<std::string> result;
    EXPECT_TRUE(bridge.call("u", "getCurrentLanguage", "()Ljava/lang/String;", {}, &result));
    EXPECT_EQ(result, "ja");
    EXPECT_FALSE(bridge.call("u", "getCurrentLanguage", "()Ljava/lang/String;"));
}

}  // namespace
}  // namespace eng
