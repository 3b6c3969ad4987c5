#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// One picture name produced from a numbered family, with the numbers that filled it.
struct Expanded {
    std::string name;
    std::vector<int> numbers;  // one per %d, in order of appearance
};

// Parses a number list such as "1-9", "3", "1,4,7" or "2-4,9" into its values, in order.
// Nothing on a malformed list (empty parts, a range running backwards, stray characters).
std::optional<std::vector<int>> parseNumberList(std::string_view text);

// Counts the %d placeholders of a family pattern ("%%" is a literal percent sign).
int countPlaceholders(std::string_view pattern);

// Fills every %d of the pattern with one value per placeholder.
std::string fillPattern(std::string_view pattern, const std::vector<int>& numbers);

// Expands "Dressup_%d_%d.png" with ids "1-7;1-9" into 63 names, the last placeholder varying
// fastest. ids holds one number list per placeholder, separated by ';' ("-" or "" for a plain
// name without placeholders). Nothing when the lists do not match the placeholders.
std::optional<std::vector<Expanded>> expandFamily(std::string_view pattern, std::string_view ids);

}  // namespace art
