/*
 * Turns a format object's JSON into download pieces, one per entry of its fragment array and in
 * the same order. The base address is read once, then each entry gives an address and perhaps a
 * byte range. The lookup helpers hand back null or nothing for a wrong kind, so their callers see
 * a mistyped member as a missing one. The first entry that does not read ends the work with no
 * list.
 */
#include "tools/pieces/fragments.h"

#include "i18n/text_pieces.h"
#include "i18n/whole_number.h"

namespace harvel::tools::pieces {

namespace {

using Node = json::JsonNode;

// Keys and values sit in two parallel lists, so the loop stops at the shorter one. Of duplicate
// keys the first wins. The pointer leads into `object` and is valid only as long as that is.
const Node* member(const Node& object, std::string_view key) {
    if (object.kind != Node::Kind::Object) return nullptr;
    for (std::size_t i = 0; i < object.members.size() && i < object.items.size(); ++i)
        if (object.members[i].key == key) return &object.items[i];
    return nullptr;
}

const std::string* string_member(const Node& object, std::string_view key) {
    const Node* value = member(object, key);
    return value && value->kind == Node::Kind::String ? &value->text : nullptr;
}

std::optional<std::uint64_t> unsigned_of(const Node* value) {
    if (!value || value->kind != Node::Kind::Unsigned) return std::nullopt;
    return value->unsigned_number;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    auto number = i18n::parse_whole_number(i18n::trim_unicode_space(text));
    if (!number) return std::nullopt;
    return *number;
}

// A range read, no range, or a refusal of the whole list.
enum class RangeRead { Range, None, Bad };

// Two notations give the same range: a byte_range with start 100 and end 200 excludes its end, a
// range text "100-199" includes it, and both become offset 100, length 100. byte_range wins when
// both are present.
RangeRead read_range(const Node& fragment, std::optional<ByteRange>& range) {
    if (const Node* byte_range = member(fragment, "byte_range")) {
        const auto start = unsigned_of(member(*byte_range, "start"));
        const auto end = unsigned_of(member(*byte_range, "end"));
        if (!start || !end || *end < *start) return RangeRead::Bad;
        range = ByteRange{*start, *end - *start};
        return RangeRead::Range;
    }
    const std::string* text = string_member(fragment, "range");
    if (!text) return RangeRead::None;
    const std::size_t hyphen = text->find('-');
    if (hyphen == std::string::npos) return RangeRead::Bad;
    const auto first = decimal(std::string_view(*text).substr(0, hyphen));
    const auto last = decimal(std::string_view(*text).substr(hyphen + 1));
    // A difference of UINT64_MAX is refused because the + 1 below would wrap the length to 0.
    if (!first || !last || *last < *first || *last - *first == UINT64_MAX) return RangeRead::Bad;
    range = ByteRange{*first, *last - *first + 1};
    return RangeRead::Range;
}

std::optional<engine::Url> fragment_url(const Node& fragment, const std::optional<engine::Url>& base) {
    if (const std::string* url = string_member(fragment, "url")) {
        auto parsed = engine::Url::parse(*url);
        // An address that does not parse refuses the fragment; "path" is tried only when there is
        // no string "url".
        if (!parsed) return std::nullopt;
        return parsed->without_fragment();
    }
    const std::string* path = string_member(fragment, "path");
    if (!path || !base) return std::nullopt;
    auto joined = base->join(*path);
    if (!joined) return std::nullopt;
    return joined->without_fragment();
}

}  // namespace

std::optional<std::vector<Piece>> pieces_from_fragments(const json::JsonNode& format) {
    std::optional<engine::Url> base;
    // A base that does not parse counts as none, which matters only to fragments that give a path.
    if (const std::string* text = string_member(format, "fragment_base_url"))
        if (auto parsed = engine::Url::parse(*text)) base = std::move(*parsed);
    const Node* fragments = member(format, "fragments");
    if (!fragments || fragments->kind != Node::Kind::Array || fragments->items.empty()) return std::nullopt;
    std::vector<Piece> pieces;
    pieces.reserve(fragments->items.size());
    for (const Node& fragment : fragments->items) {
        if (fragment.kind != Node::Kind::Object) return std::nullopt;
        auto url = fragment_url(fragment, base);
        if (!url) return std::nullopt;
        std::optional<ByteRange> range;
        if (read_range(fragment, range) == RangeRead::Bad) return std::nullopt;
        pieces.push_back(Piece{std::move(*url), range, std::nullopt});
    }
    return pieces;
}

std::optional<std::vector<Piece>> read_format_fragments(std::string_view format_json) {
    auto node = json::parse_located_json(format_json);
    if (!node || node->kind != Node::Kind::Object) return std::nullopt;
    return pieces_from_fragments(*node);
}

}  // namespace harvel::tools::pieces
