// The address split as the WHATWG URL standard would, just far enough for
// the last segment (dot segments resolved) and the query's form pairs.

#include "engine/naming/url_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/naming/content_type.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

// The two parts of an address naming needs, split the way the WHATWG URL
// standard splits them. Only what decides the last segment and the query is
// reproduced; the host is skipped, not checked.
struct AddressParts {
    // Set once the host has been skipped and a path remains to be read. The query is filled in
    // before that is decided, so it can be present while this is false.
    bool hierarchical = false;
    std::string last_segment;  // still percent-encoded
    std::string query;
};

// Compares exactly, so it relies on scheme_of returning lower case. The answer also decides
// whether '\\' separates like '/'.
bool is_special_scheme(std::string_view scheme) {
    constexpr std::array<std::string_view, 6> special{"http", "https", "ftp", "ws", "wss", "file"};
    return std::ranges::find(special, scheme) != special.end();
}

// Leading and trailing C0 controls and spaces go, tabs and newlines inside
// are dropped, as a browser does with a pasted address.
std::string clean_address(std::string_view address) {
    // The cast matters where char is signed: without it the bytes of non-ASCII characters would be
    // negative and be trimmed as controls.
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20) {
        address.remove_prefix(1);
    }
    while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) {
        address.remove_suffix(1);
    }
    std::string cleaned;
    for (const char c : address) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    return cleaned;
}

// Sets `after` to the position behind the ':' only when a scheme is found. "example.com/a" has
// none, because '/' comes before any ':'.
std::optional<std::string> scheme_of(std::string_view address, std::size_t& after) {
    const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (address.empty() || !is_alpha(address.front())) return std::nullopt;
    for (std::size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':') {
            after = i + 1;
            return ascii_lower(address.substr(0, i));
        }
        if (!is_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') break;
    }
    return std::nullopt;
}

// Segments are still percent-encoded here, so the encoded spellings of a dot have to be recognised
// as well.
bool is_single_dot(std::string_view segment) {
    return segment == "." || equals_ascii_nocase(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
    return segment == ".." || equals_ascii_nocase(segment, ".%2e") ||
           equals_ascii_nocase(segment, "%2e.") || equals_ascii_nocase(segment, "%2e%2e");
}

// The path's segments after "." and ".." are resolved, as the standard does
// while parsing; only the last one matters here.
std::string last_path_segment(std::string_view path, bool special) {
    const auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
    std::vector<std::string_view> segments;
    std::size_t pos = 0;
    // Only one leading separator is skipped; a second one yields an empty segment, which is kept
    // like any other.
    if (pos < path.size() && is_separator(path[pos])) ++pos;
    for (;;) {
        std::size_t end = pos;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const std::string_view segment = path.substr(pos, end - pos);
        const bool last = end == path.size();
        if (is_double_dot(segment)) {
            if (!segments.empty()) segments.pop_back();
            // A dot segment at the very end names a folder, so an empty last segment stands for
            // it: "/a/b/.." gives "" rather than "a", while "/a/../b.zip" gives "b.zip".
            if (last) segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        if (last) break;
        pos = end + 1;
    }
    return segments.empty() ? std::string{} : std::string(segments.back());
}

AddressParts split_address(std::string_view raw) {
    const std::string address = clean_address(raw);
    AddressParts parts;
    std::size_t pos = 0;
    const std::optional<std::string> scheme = scheme_of(address, pos);
    if (!scheme) return parts;
    const bool special = is_special_scheme(*scheme);

    std::string_view rest = std::string_view(address).substr(pos);
    // The fragment goes before the query is looked for, so that a '?' behind the '#' is not taken
    // for the start of a query.
    rest = rest.substr(0, rest.find('#'));
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }

    const auto is_slash = [special](char c) { return c == '/' || (special && c == '\\'); };
    std::size_t path_start = 0;
    if (special && *scheme != "file") {
        // Special addresses take any run of slashes before the host.
        while (path_start < rest.size() && is_slash(rest[path_start])) ++path_start;
        while (path_start < rest.size() && !is_slash(rest[path_start])) ++path_start;
    } else if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
        path_start = 2;
        while (path_start < rest.size() && !is_slash(rest[path_start])) ++path_start;
    } else if (rest.empty() || !is_slash(rest[0])) {
        return parts;  // an opaque path: nothing in it is a file name
    }
    parts.hierarchical = true;
    parts.last_segment = last_path_segment(rest.substr(path_start), special);
    return parts;
}

struct QueryPair {
    std::string key;
    std::string value;
};

std::string form_decode(std::string_view text) {
    std::string plus_as_space(text);
    // Has to come before the percent-decoding, or an encoded plus would turn into a space too:
    // "a+b%2Bc" becomes "a b+c". The UTF-8 repair comes last, as only the decoded bytes show
    // whether a sequence is broken.
    std::ranges::replace(plus_as_space, '+', ' ');
    return utf8_lossy(percent_decode(plus_as_space));
}

std::vector<QueryPair> form_pairs(std::string_view query) {
    std::vector<QueryPair> pairs;
    std::size_t pos = 0;
    while (pos <= query.size()) {
        // Without a further '&' the piece runs to the end of the query; pos then becomes size() +
        // 1, which ends the loop. Empty pieces, as in "a=1&&b=2", give no pair.
        const std::size_t amp = std::min(query.find('&', pos), query.size());
        const std::string_view piece = query.substr(pos, amp - pos);
        if (!piece.empty()) {
            // Only the first '=' divides, so "a=b=c" has the value "b=c". Without one, the whole
            // piece is the key and the value is empty.
            const std::size_t equals = piece.find('=');
            pairs.push_back({form_decode(piece.substr(0, equals)),
                             equals == std::string_view::npos ? std::string{}
                                                              : form_decode(piece.substr(equals + 1))});
        }
        pos = amp + 1;
    }
    return pairs;
}

std::optional<std::string> usable_query_name(std::string_view value) {
    value = trim_white_space(value);
    // Keeps what follows the last slash of either kind: "C:\\docs\\report.pdf" and
    // "docs/report.pdf" both give "report.pdf".
    if (const std::size_t slash = value.find_last_of("/\\"); slash != std::string_view::npos) {
        value = value.substr(slash + 1);
    }
    // Trimmed again because the cut may bare white space, as in "docs/ report.pdf".
    value = trim_white_space(value);
    const auto parts = name_extension(value);
    if (!parts || trim_white_space(parts->first).empty() || !is_known_extension(parts->second)) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::string url_file_name(std::string_view address) {
    const AddressParts parts = split_address(address);
    if (!parts.hierarchical) return {};
    // Decoded only after the path was split, so an encoded slash does not separate: "a%2Fb.zip" is
    // one segment and comes out as "a/b.zip".
    return utf8_lossy(percent_decode(parts.last_segment));
}

std::optional<std::string> name_from_query(std::string_view address) {
    const AddressParts parts = split_address(address);
    for (const QueryPair& pair : form_pairs(parts.query)) {
        if (!equals_ascii_nocase(pair.key, "file") && !equals_ascii_nocase(pair.key, "filename")) {
            continue;
        }
        // An unusable value does not end the search; a later "file" or "filename" pair may still
        // supply the name.
        if (auto name = usable_query_name(pair.value)) return name;
    }
    return std::nullopt;
}

std::string name_from_url(std::string_view address) {
    std::string name = url_file_name(address);
    if (is_script_name(name)) {
        if (auto from_query = name_from_query(address)) return std::move(*from_query);
    }
    // Also reached for a script whose query gives no usable name, which then keeps the script's
    // own name. Empty if the path gives none.
    return name;
}

}  // namespace harvel::engine
