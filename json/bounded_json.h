#pragma once
// nlohmann/json's own tree of a text from outside (a tool's answer), under
// the nesting limit every reader here keeps: the trees are walked and
// written out again recursively, so a text of brackets alone must never
// become one that deep.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace harvel::json {

// One JSON value; none when it is not JSON or nests arrays and objects
// `json_depth_limit` deep (one level less reads).
std::optional<nlohmann::json> parse_bounded_json(std::string_view text);
std::optional<nlohmann::ordered_json> parse_bounded_ordered_json(std::string_view text);

}  // namespace harvel::json
