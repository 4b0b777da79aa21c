/*
 * Pulls single values out of parsed JSON without throwing when a member is missing or has an
 * unexpected type. The public readers share one look-up that yields a null pointer when the value
 * is no object or lacks the name, and they check the type before they convert. Nothing is kept
 * between calls.
 */
#include "tools/streams/json_members.h"

#include <cmath>
#include <limits>

namespace harvel::tools {
namespace {

const nlohmann::json* json_member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> json_text(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = json_member(object, name);
    if (!value || !value->is_string()) return std::nullopt;
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::uint64_t> json_count(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = json_member(object, name);
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto count = value->get<std::uint64_t>();
        return count > 0 ? std::optional(count) : std::nullopt;
    }
    // nlohmann calls an unsigned number an integer too, so the unsigned case has to come first: a
    // count above 2^63 - 1 read here as int64 would turn negative and be dropped.
    if (value->is_number_integer()) {
        const auto count = value->get<std::int64_t>();
        return count > 0 ? std::optional(static_cast<std::uint64_t>(count)) : std::nullopt;
    }
    if (!value->is_number_float()) return std::nullopt;
    const double number = value->get<double>();
    if (std::isnan(number) || number <= 0) return std::nullopt;
    // 2^64 exactly as a double; anything at or above it saturates.
    constexpr double beyond = 18446744073709551616.0;
    // Must come before the cast: converting a double that doesn't fit the integer type is
    // undefined behaviour in C++.
    if (number >= beyond) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(number);
}

HeaderPairs format_http_headers(const nlohmann::json& format) {
    HeaderPairs headers;
    const nlohmann::json* given = json_member(format, "http_headers");
    if (!given || !given->is_object()) return headers;
    // nlohmann's objects keep their members in ascending byte order.
    for (const auto& [name, value] : given->items()) {
        if (value.is_string()) headers.emplace_back(name, value.get<std::string>());
    }
    return headers;
}

}  // namespace harvel::tools
