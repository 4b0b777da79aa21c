#pragma once
// Reading the engine's stored records from a located JSON tree. The error
// words are those users of the files already know: "missing field `x`",
// "duplicate field `x`", "invalid type: ..., expected ...", "invalid value:
// ...", "invalid length N, expected struct X with M elements",
// "trailing characters".

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/located_json.h"

namespace harvel::json {

// How a value shows in an error: "string \"abc\"", "integer `-5`",
// "floating point `1.5`", "boolean `true`", "null", "sequence", "map".
std::string shown_as(const JsonNode& node);

JsonReadError invalid_type(const JsonNode& node, std::string_view expected);
JsonReadError invalid_value(const JsonNode& node, std::string_view expected);

JsonRead<std::uint64_t> read_u64(const JsonNode& node);
// The unsigned integer of the machine's word (a count or a place in a
// list), named so in its errors.
JsonRead<std::uint64_t> read_usize(const JsonNode& node);
JsonRead<std::uint32_t> read_u32(const JsonNode& node);
JsonRead<std::uint16_t> read_u16(const JsonNode& node);
JsonRead<std::uint8_t> read_u8(const JsonNode& node);
JsonRead<std::int64_t> read_i64(const JsonNode& node);
JsonRead<std::int32_t> read_i32(const JsonNode& node);
JsonRead<std::int16_t> read_i16(const JsonNode& node);
JsonRead<std::int8_t> read_i8(const JsonNode& node);
// Any JSON number, whole numbers included.
JsonRead<double> read_f64(const JsonNode& node);
// Any number a 32-bit float holds (rounded to the nearest); beyond its
// range the value is refused.
JsonRead<float> read_f32(const JsonNode& node);
JsonRead<bool> read_bool(const JsonNode& node);
// `expected` names the wanted value in a type error.
JsonRead<std::string> read_string(const JsonNode& node, std::string_view expected = "a string");
JsonRead<std::optional<std::string>> read_optional_string(const JsonNode& node);

struct FieldRule {
    std::string_view key;
    bool required = false;
};

using FieldReader = std::function<JsonRead<void>(std::size_t field, const JsonNode& value)>;

// A record given as an object (keys matched exactly, unknown keys skipped)
// or as an array of its values in declaration order (trailing optional
// values may be left off). `read_field` gets each value found with the index
// of its rule.
JsonRead<void> read_struct(const JsonNode& node, std::string_view name,
                           std::span<const FieldRule> fields, const FieldReader& read_field);

template <class Member, class Value>
JsonRead<void> store(Member& member, JsonRead<Value> value) {
    if (!value) return std::unexpected(std::move(value.error()));
    member = Member(std::move(*value));
    return {};
}

}  // namespace harvel::json
