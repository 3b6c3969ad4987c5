/*
 * Reads and writes float and double text through strtof, strtod and snprintf, keeping the contract
 * of std::from_chars and std::to_chars. One reader and one writer template serve both types; the
 * public overloads only pick the type and its digit limit. The writer runs the reader on each
 * candidate text, so a change in what the reader accepts also changes what gets written.
 */
#include "engine/base/CharConv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace eng::charconv_fallback {
namespace {

template <class T>
std::from_chars_result readReal(const char* first, const char* last, T& value) {
    // Steps past a minus sign so that the checks below also catch "-0x1F", which strtod would read
    // as hexadecimal.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod takes more than from_chars does: leading space, '+', hexadecimal.
    const bool refused = p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '+' ||
                         (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X'));
    if (refused || *first == ' ' || *first == '+') return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod needs the terminating zero
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // be taken for this call's.
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end)
                                              : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // The parse ran on the copy, so its end is carried over to the caller's range as an offset.
    const char* stop = first + (end - text.c_str());
    // strtod also says ERANGE for a subnormal result, which from_chars gives as it is.
    if (errno == ERANGE && (parsed == 0 || parsed > std::numeric_limits<T>::max() ||
                            parsed < -std::numeric_limits<T>::max()))
        return {stop, std::errc::result_out_of_range};
    // The caller's value is written on success only; each error return leaves it as it was.
    value = parsed;
    return {stop, std::errc()};
}

template <class T>
std::to_chars_result writeReal(char* first, char* last, T value, int maxDigits) {
    char buf[64];
    int n = 0;
    // Tries one more digit each time until the text reads back equal: 0.25 gives "0.2" at one
    // digit, which fails, then "0.25", which is kept.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        T back{};
        if (readReal(buf, buf + n, back).ec == std::errc() &&
            (back == value || value != value))  // a NaN reads back as "nan"
            break;
    }
    if (n <= 0 || n > last - first) return {last, std::errc::value_too_large};
    // Copies the characters alone: like std::to_chars, the result has no terminating zero.
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return readReal(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return readReal(first, last, value);
}

// Nine significant digits are enough to tell any two floats apart, and 17 any two doubles, so the
// search ends on a text that reads back.
std::to_chars_result toChars(char* first, char* last, float value) {
    return writeReal(first, last, value, 9);
}

std::to_chars_result toChars(char* first, char* last, double value) {
    return writeReal(first, last, value, 17);
}

}  // namespace eng::charconv_fallback
