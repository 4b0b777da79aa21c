// A value shown as the error words show it, the number and text readers, and
// a struct read from an object (unknown keys skipped) or from an array.

#include "json/record_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace harvel::json {

namespace {

// A float as a person would write it, always with a decimal point
// ("1000.0", "1.5"), never in exponent form.
std::string float_text(double value) {
    // Room for any finite double in fixed form: the largest has 309 digits before the point, the
    // smallest about 324 after it.
    char digits[400];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // so 0.1 stays "0.1". A whole value such as 1000 comes out with no point, which is why one is
    // added below.
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (error != std::errc()) return "NaN";
    std::string text(digits, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// The JSON writer adds the quotes and escapes. Its replace handler puts a replacement character
// where the bytes are not UTF-8; the default handler would throw while an error is being worded.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Scalars are shown with their value, containers only by their sort, so a message does not grow
// with the size of an array or object.
std::string shown_as(const JsonNode& node) {
    switch (node.kind) {
        case JsonNode::Kind::Null: return "null";
        case JsonNode::Kind::Boolean: return node.boolean ? "boolean `true`" : "boolean `false`";
        case JsonNode::Kind::Integer: return "integer `" + std::to_string(node.integer) + "`";
        case JsonNode::Kind::Unsigned: return "integer `" + std::to_string(node.unsigned_number) + "`";
        case JsonNode::Kind::Float: return "floating point `" + float_text(node.floating) + "`";
        case JsonNode::Kind::String: return "string " + quoted(node.text);
        case JsonNode::Kind::Array: return "sequence";
        case JsonNode::Kind::Object: return "map";
    }
    return "null";
}

// For a value of the wrong kind: the string "x" read as u32 gives `invalid type: string "x",
// expected u32`. error_kind recognises the first two words. The offset is just past the value's
// first token, so for a container it points at its opening bracket, not its end.
JsonReadError invalid_type(const JsonNode& node, std::string_view expected) {
    return JsonReadError{"invalid type: " + shown_as(node) + ", expected " + std::string(expected),
                         node.at};
}

// For a value of a fitting kind whose number is out of range: 300 read as u8 gives "invalid value:
// integer `300`, expected u8".
JsonReadError invalid_value(const JsonNode& node, std::string_view expected) {
    return JsonReadError{"invalid value: " + shown_as(node) + ", expected " + std::string(expected),
                         node.at};
}

namespace {

// Both integer kinds are taken, so a 5 held as signed reads like a 5 held as unsigned. A float is
// a type error even when it is whole, as 3.0 is.
JsonRead<std::uint64_t> read_unsigned(const JsonNode& node, std::uint64_t largest,
                                      std::string_view name) {
    std::uint64_t value = 0;
    switch (node.kind) {
        case JsonNode::Kind::Unsigned: value = node.unsigned_number; break;
        case JsonNode::Kind::Integer:
            // Has to come before the cast, which would turn -1 into the largest 64-bit number and
            // let it pass as a u64.
            if (node.integer < 0) return std::unexpected(invalid_value(node, name));
            value = static_cast<std::uint64_t>(node.integer);
            break;
        default: return std::unexpected(invalid_type(node, name));
    }
    if (value > largest) return std::unexpected(invalid_value(node, name));
    return value;
}

}  // namespace

JsonRead<std::uint64_t> read_u64(const JsonNode& node) {
    return read_unsigned(node, std::numeric_limits<std::uint64_t>::max(), "u64");
}

// The bound follows the platform's size_t, while the result is carried in 64 bits.
JsonRead<std::uint64_t> read_usize(const JsonNode& node) {
    return read_unsigned(node, std::numeric_limits<std::size_t>::max(), "usize");
}

namespace {

template <class Narrow>
JsonRead<Narrow> read_narrow(const JsonNode& node, std::string_view name) {
    // The bound is checked at full width, so the cast below loses nothing. For u16, 65536 is
    // refused here; cast first, it would have become 0.
    auto value = read_unsigned(node, std::numeric_limits<Narrow>::max(), name);
    if (!value) return std::unexpected(std::move(value.error()));
    return static_cast<Narrow>(*value);
}

}  // namespace

JsonRead<std::uint32_t> read_u32(const JsonNode& node) {
    return read_narrow<std::uint32_t>(node, "u32");
}

JsonRead<std::uint16_t> read_u16(const JsonNode& node) {
    return read_narrow<std::uint16_t>(node, "u16");
}

JsonRead<std::uint8_t> read_u8(const JsonNode& node) { return read_narrow<std::uint8_t>(node, "u8"); }

namespace {

// The mirror of read_unsigned, with two range checks. For i8, an unsigned 200 is stopped by the
// first since it exceeds 127, and a signed -129 by the second, while -128 is taken.
template <class Signed>
JsonRead<Signed> read_signed(const JsonNode& node, std::string_view name) {
    std::int64_t value = 0;
    switch (node.kind) {
        case JsonNode::Kind::Integer: value = node.integer; break;
        case JsonNode::Kind::Unsigned:
            // Compared as unsigned before the cast: a number from 2^63 up would turn negative in
            // an int64 and could then pass the lower bound of i64.
            if (node.unsigned_number > static_cast<std::uint64_t>(std::numeric_limits<Signed>::max())) {
                return std::unexpected(invalid_value(node, name));
            }
            value = static_cast<std::int64_t>(node.unsigned_number);
            break;
        default: return std::unexpected(invalid_type(node, name));
    }
    if (value < std::numeric_limits<Signed>::min() || value > std::numeric_limits<Signed>::max()) {
        return std::unexpected(invalid_value(node, name));
    }
    return static_cast<Signed>(value);
}

// Whole numbers are accepted as reals. Beyond 2^53 they may be rounded: 9007199254740993 becomes
// 9007199254740992, with no error.
JsonRead<double> read_real(const JsonNode& node, std::string_view name) {
    switch (node.kind) {
        case JsonNode::Kind::Integer: return static_cast<double>(node.integer);
        case JsonNode::Kind::Unsigned: return static_cast<double>(node.unsigned_number);
        case JsonNode::Kind::Float: return node.floating;
        default: return std::unexpected(invalid_type(node, name));
    }
}

}  // namespace

JsonRead<std::int64_t> read_i64(const JsonNode& node) { return read_signed<std::int64_t>(node, "i64"); }
JsonRead<std::int32_t> read_i32(const JsonNode& node) { return read_signed<std::int32_t>(node, "i32"); }
JsonRead<std::int16_t> read_i16(const JsonNode& node) { return read_signed<std::int16_t>(node, "i16"); }
JsonRead<std::int8_t> read_i8(const JsonNode& node) { return read_signed<std::int8_t>(node, "i8"); }

JsonRead<double> read_f64(const JsonNode& node) { return read_real(node, "f64"); }

JsonRead<float> read_f32(const JsonNode& node) {
    auto value = read_real(node, "f32");
    if (!value) return std::unexpected(std::move(value.error()));
    const auto narrowed = static_cast<float>(*value);
    // A double too large for a float, such as 1e39, becomes infinite and is refused. Lost digits
    // are not an error, and a value too small for a float becomes 0.
    if (!std::isfinite(narrowed)) return std::unexpected(invalid_value(node, "f32"));
    return narrowed;
}

JsonRead<bool> read_bool(const JsonNode& node) {
    if (node.kind != JsonNode::Kind::Boolean) return std::unexpected(invalid_type(node, "a boolean"));
    return node.boolean;
}

// `expected` appears only in the type error, so a caller can name what it wanted, as read_path
// does.
JsonRead<std::string> read_string(const JsonNode& node, std::string_view expected) {
    if (node.kind != JsonNode::Kind::String) return std::unexpected(invalid_type(node, expected));
    return node.text;
}

// Null gives an empty optional, but "" gives one that holds an empty string, so the two stay
// apart.
JsonRead<std::optional<std::string>> read_optional_string(const JsonNode& node) {
    if (node.kind == JsonNode::Kind::Null) return std::optional<std::string>();
    auto text = read_string(node);
    if (!text) return std::unexpected(std::move(text.error()));
    return std::optional<std::string>(std::move(*text));
}

namespace {

// Fields are handed to read_field in the order of the text, not of the rules. With `id` and `name`
// required, {"name":"x","zz":1} reads field 1, skips zz, and then fails on the missing `id`.
JsonRead<void> read_struct_object(const JsonNode& node, std::span<const FieldRule> fields,
                                  const FieldReader& read_field) {
    std::vector<bool> seen(fields.size(), false);
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        const JsonMember& member = node.members[i];
        std::size_t field = 0;
        while (field < fields.size() && fields[field].key != member.key) ++field;
        if (field == fields.size()) continue;  // not ours: skipped with its value
        // Checked before the value is read, so the second value never replaces the first. A
        // repeated key that no rule names has already been skipped and is no error.
        if (seen[field]) {
            return std::unexpected(
                JsonReadError{"duplicate field `" + member.key + "`", member.key_end});
        }
        seen[field] = true;
        if (auto read = read_field(field, node.items[i]); !read) return read;
    }
    // Comes last, so a wrong value is reported ahead of a missing key. read_field is not called
    // for an absent optional field, so whatever the caller set beforehand stays.
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (fields[field].required && !seen[field]) {
            return std::unexpected(
                JsonReadError{"missing field `" + std::string(fields[field].key) + "`", node.end});
        }
    }
    return {};
}

// Elements are matched to fields by position, which makes the order of the rules part of the
// stored form. Given [1,2] and three fields, the read succeeds if the third is optional; otherwise
// it fails with "invalid length 2" and the struct's name and 3 elements.
JsonRead<void> read_struct_array(const JsonNode& node, std::string_view name,
                                 std::span<const FieldRule> fields, const FieldReader& read_field) {
    const std::size_t given = node.items.size();
    for (std::size_t field = 0; field < fields.size() && field < given; ++field) {
        if (auto read = read_field(field, node.items[field]); !read) return read;
    }
    for (std::size_t field = given; field < fields.size(); ++field) {
        if (fields[field].required) {
            return std::unexpected(JsonReadError{
                "invalid length " + std::to_string(given) + ", expected struct " +
                    std::string(name) + " with " + std::to_string(fields.size()) + " elements",
                node.end});
        }
    }
    // The first surplus element stands at index fields.size(), and the error points there. By then
    // every field has been read.
    if (given > fields.size()) {
        return std::unexpected(JsonReadError{"trailing characters", node.items[fields.size()].at});
    }
    return {};
}

}  // namespace

// Either shape may fail after some fields were already passed to read_field, so on an error the
// caller's struct can be partly filled.
JsonRead<void> read_struct(const JsonNode& node, std::string_view name,
                           std::span<const FieldRule> fields, const FieldReader& read_field) {
    switch (node.kind) {
        case JsonNode::Kind::Object: return read_struct_object(node, fields, read_field);
        case JsonNode::Kind::Array: return read_struct_array(node, name, fields, read_field);
        default: return std::unexpected(invalid_type(node, "struct " + std::string(name)));
    }
}

}  // namespace harvel::json
