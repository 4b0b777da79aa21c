#pragma once
// How the stream and server rules read yt-dlp's JSON: a text that is there
// and not empty, a positive count, and a format's request headers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace harvel::tools {

// The member as text when it is a non-empty JSON string; an empty one is absent.
std::optional<std::string> json_text(const nlohmann::json& object, std::string_view name);

// A JSON number above zero: a whole number as it is, a fraction truncated,
// 2^64 and more the largest count. Zero, negatives, NaN and non-numbers: none.
std::optional<std::uint64_t> json_count(const nlohmann::json& object, std::string_view name);

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// The members of the format's "http_headers" object whose values are texts,
// ordered by name; empty without such an object.
HeaderPairs format_http_headers(const nlohmann::json& format);

}  // namespace harvel::tools
