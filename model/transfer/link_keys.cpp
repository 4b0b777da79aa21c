/*
 * Reduces a link to the text that identifies it or names it. Both the key and the display name
 * rest on the magnet hash, which is read from the query parts of a lower-cased copy. Each falls
 * back step by step to the link as given, so neither fails on a text that is no address.
 */
#include "model/transfer/link_keys.h"

#include <array>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/form_urlencode.h"
#include "engine/whatwg/whatwg_url.h"

namespace harvel::model::transfer {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view magnet_lead = "magnet:?"sv;

// Walks the parts between "&" signs and takes the first that has something after the prefix. A
// bare prefix is passed over: "xt=urn:btih:&xt=urn:btih:ab" gives "ab".
std::optional<std::string> hash_after(std::string_view query, std::string_view prefix) {
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t amp = query.find('&', start);
        const std::string_view part = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        if (part.starts_with(prefix) && part.size() > prefix.size()) return std::string(part.substr(prefix.size()));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> magnet_hash(std::string_view text) {
    // Lowering the whole text lets the lead and the prefixes be compared as they stand, and makes
    // two spellings of one hash equal. The views below point into this copy, so the hash is
    // returned as its own string.
    const std::string lowered = engine::ascii_lower(text);
    if (!std::string_view(lowered).starts_with(magnet_lead)) return std::nullopt;
    const std::string_view query = std::string_view(lowered).substr(magnet_lead.size());
    if (auto hash = hash_after(query, "xt=urn:btih:"sv)) return hash;
    return hash_after(query, "xt=urn:btmh:"sv);
}

std::string link_display_name(std::string_view link) {
    const std::size_t query = link.find('?');
    if (query != std::string_view::npos) {
        std::string_view rest = link.substr(query + 1);
        // Cut before decoding, or a fragment would become part of the last value.
        rest = rest.substr(0, rest.find('#'));
        for (const auto& [name, value] : engine::form_urldecode(rest)) {
            if (name != "dn") continue;
            if (!engine::trim_white_space(value).empty()) return value;
            break;
        }
    }
    if (auto hash = magnet_hash(link)) return *hash;
    return std::string(link);
}

std::string seen_key(std::string_view link) {
    if (auto hash = magnet_hash(link)) return "magnet:" + *hash;
    if (auto address = engine::parse_whatwg_url(link)) return address->href_without_fragment();
    return std::string(link);
}

bool looks_like_link(std::string_view word) {
    constexpr std::array leads{"http://"sv, "https://"sv, "ftp://"sv, "ftps://"sv, "magnet:"sv};
    const std::string lowered = engine::ascii_lower(word.substr(0, 8));
    for (std::string_view lead : leads)
        if (std::string_view(lowered).starts_with(lead)) return true;
    return false;
}

}  // namespace harvel::model::transfer
