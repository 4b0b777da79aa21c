// Mega-Debrid's requests, its failure words and the lenient reading of the
// account's premium end, which the service sends as a number or a text.

#include "debrid/services/megadebrid/records.h"

#include <array>
#include <charconv>
#include <limits>

#include "debrid/code_table.h"
#include "i18n/text_pieces.h"

namespace harvel::debrid::megadebrid {

namespace {

std::int64_t whole_in_text(std::string_view text) {
    text = i18n::trim_unicode_space(text);
    // from_chars takes a leading "-" itself, but not "+".
    const bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.starts_with('+') || (plus && text.starts_with('-'))) return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

json::JsonRead<std::int64_t> read_lenient_whole(const json::JsonNode& node) {
    using Kind = json::JsonNode::Kind;
    switch (node.kind) {
        case Kind::Integer: return node.integer;
        case Kind::Unsigned:
            if (node.unsigned_number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
            return static_cast<std::int64_t>(node.unsigned_number);
        case Kind::String: return whole_in_text(node.text);
        default: return 0;
    }
}

Request megadebrid_request(const Endpoints& endpoints, std::string_view action, const FormPairs& parameters) {
    return post_form(engine::with_query_pairs(endpoints.megadebrid, {{"action", std::string(action)}}), parameters);
}

DebridError megadebrid_error_kind(std::string_view response_code, std::string_view response_text) {
    static constexpr std::array<CodeRow, 2> code_table{{
        {"TOKEN_ERROR", ErrorKind::SignIn},
        {"UNKNOWN_USER", ErrorKind::SignIn},
    }};
    // The table holds no NotSupported: every outcome is a DebridError.
    return std::get<DebridError>(failure_by_code(code_table, response_code, response_text));
}

}  // namespace harvel::debrid::megadebrid
