/*
 * Reads version texts as lists of numbers and compares the lists, so "1.10" is newer than "1.9"
 * although it sorts earlier as text.
 */
#include "tools/versions.h"

#include <algorithm>
#include <charconv>

namespace harvel::tools {
std::optional<std::uint64_t> version_number_part(std::string_view part) {
    if (part.starts_with('+')) part.remove_prefix(1);
    // from_chars takes no "+" itself, hence the strip above; a second sign fails here.
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Unreadable parts are skipped without a placeholder, so later numbers move forward.
std::vector<std::uint64_t> version_numbers(std::string_view version) {
    std::vector<std::uint64_t> numbers;
    for (;;) {
        const auto dot = version.find('.');
        if (auto number = version_number_part(version.substr(0, dot))) numbers.push_back(*number);
        if (dot == std::string_view::npos) return numbers;
        version.remove_prefix(dot + 1);
    }
}

bool is_newer_version(std::string_view candidate, std::string_view installed) {
    // With an equal start the longer list is greater: "1.2.0" is newer than "1.2".
    return version_numbers(candidate) > version_numbers(installed);
}

}  // namespace harvel::tools
