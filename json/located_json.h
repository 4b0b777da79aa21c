#pragma once
// A JSON text read into a tree that remembers where each value stands, so
// that the reader of a stored record can point at a wrong value by line and
// column, the way a person looks for it in the file.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::json {

struct JsonMember {
    std::string key;
    std::size_t key_end = 0;  // offset just past the key's closing quote
};

struct JsonNode {
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;  // numbers with a minus sign
    std::uint64_t unsigned_number = 0;
    double floating = 0;
    std::string text;               // a string's value
    std::vector<JsonNode> items;    // an array's elements, or an object's values
    std::vector<JsonMember> members;  // an object's keys, one per item, in text order
    // Offsets into the text, in bytes read: `at` just past the value's first
    // token (the bracket of a container, the whole of a scalar), `end` just
    // past its last character.
    std::size_t at = 0;
    std::size_t end = 0;
    // Set on the opening of a container read from a parsed value, which
    // has no place in a text: its count of elements or members.
    std::optional<std::size_t> parsed_size;
};

struct JsonReadError {
    std::string what;
    std::size_t offset = 0;  // bytes of the text read when the fault was found

    bool operator==(const JsonReadError&) const = default;
};

// What kind of fault an error is, told by its words, which every reader
// builds the same way: a value of the wrong JSON type (a whole number
// written with a fraction or an exponent, or beyond 64 bits, is one), a
// number out of range, an array too short or too long, a key given twice,
// a required key absent, a name outside a choice's list; anything else is
// the text's own syntax (a surplus array element included).
enum class JsonErrorKind : std::uint8_t { Syntax, Type, Value, Length, DuplicateKey, MissingKey, UnknownName };

JsonErrorKind error_kind(const JsonReadError& error);

// The kind in a few English words ("syntax error", "wrong type", ...): what
// a log may say of a refused text, whose own words could quote a secret.
std::string_view error_kind_name(JsonErrorKind kind);

// Lines from 1; the column counts the bytes read on that line.
struct TextPlace {
    std::size_t line = 1;
    std::size_t column = 0;
    bool operator==(const TextPlace&) const = default;
};

TextPlace place_in(std::string_view text, std::size_t offset);

// The error's words followed by " at line L column C" of its offset in
// `text`.
std::string describe(const JsonReadError& error, std::string_view text);

template <class T>
using JsonRead = std::expected<T, JsonReadError>;

// Arrays and objects nested this deep are refused (one level less reads):
// the readers walk them recursively.
inline constexpr std::size_t json_depth_limit = 128;

// One JSON value with nothing but white space after it.
std::expected<JsonNode, JsonReadError> parse_located_json(std::string_view text);

// A tree with every offset 0, for a value that was parsed elsewhere.
JsonNode node_from_json(const nlohmann::json& value);

}  // namespace harvel::json
