#pragma once

// Number text and bit casts for every standard library the game is built with. libc++ before
// 14 (the browser build's) has only the integer forms of from_chars and to_chars and no
// bit_cast; there the floating-point forms go through strtod and snprintf, keeping the
// standard forms' contract: no leading space, '+' or "0x", out-of-range text refused, and
// the shortest text that reads back as the same value. Code calls eng::from_chars,
// eng::to_chars and eng::bitCast; with a complete library they are the standard ones.
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace eng {

// The strtod and snprintf forms, built everywhere so that they are tested everywhere.
namespace charconv_fallback {
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);
}  // namespace charconv_fallback

using std::from_chars;
using std::to_chars;

#if !defined(__cpp_lib_to_chars)
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return charconv_fallback::fromChars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return charconv_fallback::fromChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return charconv_fallback::toChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return charconv_fallback::toChars(first, last, value);
}
#endif

template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace eng
