#pragma once
// Whether a release's version is newer than the installed one: the texts
// split at ".", the parts that read as unsigned 64-bit numbers compared in
// order ("v1.2.3" reads as 2.3, "1.20.0-rc" as 1.20).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::tools {

// One part: digits after at most one "+", within 64 bits.
std::optional<std::uint64_t> version_number_part(std::string_view part);

std::vector<std::uint64_t> version_numbers(std::string_view version);

bool is_newer_version(std::string_view candidate, std::string_view installed);

}  // namespace harvel::tools
