// The tree built from the parser's events through an iterator that counts
// what was read, and an offset turned into the line and column a person sees.

#include "json/located_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "json/detail/node_sink.h"

namespace harvel::json {

// The openings must stay in step with the words the readers put together: "missing field `id`"
// gives MissingKey, while "trailing characters" matches none and falls to Syntax. Rewording an
// error there silently changes its kind here. No opening is the start of another, so their order
// does not matter.
JsonErrorKind error_kind(const JsonReadError& error) {
    struct Opening {
        std::string_view words;
        JsonErrorKind kind;
    };
    static constexpr Opening openings[] = {
        {"invalid type", JsonErrorKind::Type},          {"invalid value", JsonErrorKind::Value},
        {"invalid length", JsonErrorKind::Length},      {"duplicate field", JsonErrorKind::DuplicateKey},
        {"missing field", JsonErrorKind::MissingKey},   {"unknown variant", JsonErrorKind::UnknownName},
    };
    for (const Opening& opening : openings) {
        if (std::string_view(error.what).starts_with(opening.words)) return opening.kind;
    }
    return JsonErrorKind::Syntax;
}

std::string_view error_kind_name(JsonErrorKind kind) {
    switch (kind) {
        case JsonErrorKind::Type: return "wrong type";
        case JsonErrorKind::Value: return "value out of range";
        case JsonErrorKind::Length: return "wrong length";
        case JsonErrorKind::DuplicateKey: return "repeated key";
        case JsonErrorKind::MissingKey: return "missing key";
        case JsonErrorKind::UnknownName: return "unknown name";
        // Syntax leaves the switch to share the last return, which also answers for a number
        // outside the enum. With no default case, a compiler can warn when a new kind has no
        // words.
        case JsonErrorKind::Syntax: break;
    }
    return "syntax error";
}

TextPlace place_in(std::string_view text, std::size_t offset) {
    // An offset beyond the end would otherwise give a column that the text does not have.
    offset = std::min(offset, text.size());
    const std::string_view read = text.substr(0, offset);
    const std::size_t last_break = read.rfind('\n');
    return TextPlace{1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n')),
                     last_break == std::string_view::npos ? offset : offset - last_break - 1};
}

// `text` has to be the one the error was read from, since the offset means nothing in another.
std::string describe(const JsonReadError& error, std::string_view text) {
    const TextPlace place = place_in(text, error.offset);
    return error.what + " at line " + std::to_string(place.line) + " column " + std::to_string(place.column);
}

// The sink fills `root` in place as the events come, so after a fault the half-built tree is
// dropped and only the error goes out.
std::expected<JsonNode, JsonReadError> parse_located_json(std::string_view text) {
    JsonNode root;
    detail::NodeSink sink(root);
    if (auto read = read_json(text, sink); !read) return std::unexpected(std::move(read.error()));
    return root;
}

JsonNode node_from_json(const nlohmann::json& value) {
    JsonNode node;
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            node.kind = JsonNode::Kind::Boolean;
            node.boolean = value.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
            // A value built in code can hold a positive number as a signed integer, so this kind
            // does not prove a minus sign here. The number readers accept either integer kind for
            // that reason.
            node.kind = JsonNode::Kind::Integer;
            node.integer = value.get<std::int64_t>();
            break;
        case nlohmann::json::value_t::number_unsigned:
            node.kind = JsonNode::Kind::Unsigned;
            node.unsigned_number = value.get<std::uint64_t>();
            break;
        case nlohmann::json::value_t::number_float:
            node.kind = JsonNode::Kind::Float;
            node.floating = value.get<double>();
            break;
        case nlohmann::json::value_t::string:
            node.kind = JsonNode::Kind::String;
            node.text = value.get<std::string>();
            break;
        case nlohmann::json::value_t::array:
            node.kind = JsonNode::Kind::Array;
            for (const auto& item : value) node.items.push_back(node_from_json(item));
            break;
        case nlohmann::json::value_t::object:
            node.kind = JsonNode::Kind::Object;
            // Key and value are pushed in pairs, because read_struct_object finds the key of
            // items[i] at members[i]. The order is that of the parsed object, which need not be
            // the order of any text.
            for (const auto& [key, item] : value.items()) {
                node.members.push_back(JsonMember{key, 0});
                node.items.push_back(node_from_json(item));
            }
            break;
        default: break;  // null, and binary values, which JSON text never holds
    }
    return node;
}

}  // namespace harvel::json
