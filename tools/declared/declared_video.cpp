/*
 * Holds the rules of the declared look-up: whether the first answer calls for it, which declared
 * address is accepted, and what is sent along. declared_video_of_page is the gate: it parses the
 * candidate, rewrites a Vimeo page to its player and only then checks the result, so the checks
 * see the very text yt-dlp will be given. declared_page_headers serves the read of the page before
 * it, and declared_video_context the second yt-dlp run after it.
 */
#include "tools/declared/declared_video.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "i18n/text_pieces.h"
#include "json/bounded_json.h"
#include "tools/declared/page_title.h"
#include "tools/declared/private_hosts.h"
#include "tools/proc/tool_arguments.h"

namespace harvel::tools {
namespace {

constexpr std::array<std::string_view, 2> vimeo_page_hosts{"vimeo.com", "www.vimeo.com"};
constexpr std::string_view vimeo_player_root = "https://player.vimeo.com/video/";

// Both phrases must stand in the same message line. The JSON output is parsed only when no line
// has them, and output that does not parse counts as not generic.
bool found_by_generic_extractor(const PageLookup& lookup) {
    const bool said = std::ranges::any_of(lookup.messages, [](const std::string& line) {
        const std::string lower = i18n::ascii_lower(line);
        return lower.find("[generic]") != std::string::npos &&
               lower.find("generic information extractor") != std::string::npos;
    });
    if (said) return true;
    const auto info = json::parse_bounded_json(lookup.output);
    if (!info || !info->is_object()) return false;
    const auto key = info->find("extractor_key");
    if (key == info->end() || !key->is_string()) return false;
    const auto& text = key->get_ref<const std::string&>();
    return text.size() == 7 && i18n::equals_ignoring_ascii_case(text, "generic");
}

// Whole host names are compared, so player.vimeo.com does not match and a player address is not
// rewritten again.
bool is_vimeo_page_host(const engine::WhatwgUrl& url) {
    return url.host && std::ranges::any_of(vimeo_page_hosts, [&](std::string_view host) {
               return i18n::equals_ignoring_ascii_case(*url.host, host);
           });
}

bool is_declarable_scheme(const engine::WhatwgUrl& url) {
    return url.scheme == "http" || url.scheme == "https";
}

std::optional<std::string> cleaned_declared_title(const std::optional<std::string>& title,
                                                  const engine::WhatwgUrl& page) {
    if (!title) return std::nullopt;
    // The site's name is taken off before the cut: cutting first could leave half of that name at
    // the end, where it would no longer be recognised. A title that ends up blank becomes none,
    // and the video then keeps the title yt-dlp gave it.
    std::string cut = first_scalars(clean_page_title(*title, page), max_declared_title);
    if (i18n::trim_unicode_space(cut).empty()) return std::nullopt;
    return cut;
}

}  // namespace

bool wants_declared_lookup(const std::expected<PageLookup, ProcError>& answer) {
    // Only the unsupported address counts among the errors; after any other one, such as a
    // time-out, the page is not read.
    if (!answer) return answer.error().text().find(unsupported_url_phrase) != std::string::npos;
    // A playlist is kept as the answer even when the generic extractor made it.
    if (std::holds_alternative<PlaylistSummary>(answer->result)) return false;
    return found_by_generic_extractor(*answer);
}

engine::WhatwgUrl vimeo_player_address(engine::WhatwgUrl url) {
    // An opaque path has no segments to look at, so such an address is returned before the path is
    // used.
    if (!is_vimeo_page_host(url) || url.opaque_path) return url;
    const auto& segments = url.path;
    const auto is_id = [](const std::string& s) { return !s.empty() && i18n::is_ascii_digits(s); };
    const auto is_hash = [](const std::string& s) {
        return !s.empty() && std::ranges::all_of(s, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    };
    std::string player;
    if (segments.size() == 1 && is_id(segments[0])) {
        player = std::string(vimeo_player_root) + segments[0];
    } else if (segments.size() == 2 && is_id(segments[0]) && is_hash(segments[1])) {
        player = std::string(vimeo_player_root) + segments[0] + "?h=" + segments[1];
    } else {
        return url;
    }
    auto parsed = engine::parse_whatwg_url(player);
    return parsed ? std::move(*parsed) : url;
}

std::optional<DeclaredVideo> declared_video_of_page(const engine::web::PageMedia& scan,
                                                    const engine::WhatwgUrl& page) {
    const auto candidate = engine::web::pick_declared_candidate(scan);
    if (!candidate) return std::nullopt;
    const auto parsed = engine::parse_whatwg_url(candidate->url);
    if (!parsed) return std::nullopt;
    const engine::WhatwgUrl address = vimeo_player_address(*parsed);
    // Tested after the rewrite, on the address that will be used.
    if (!is_declarable_scheme(address)) return std::nullopt;
    std::string text = address.href();
    // A page that declares itself is no answer.
    if (text == page.href_without_fragment()) return std::nullopt;
    // Only a page that is private itself may declare a private host. Names that merely resolve to
    // a private address are caught later, in read_page_declaration.
    if (is_private_host(address) && !is_private_host(page)) return std::nullopt;
    // Length and characters are checked on the serialised text, since parsing and the Vimeo
    // rewrite can change both.
    if (text.size() > max_declared_address) return std::nullopt;
    if (!check_argument(text)) return std::nullopt;
    return DeclaredVideo{.url = std::move(text),
                         .page = page.href(),
                         .title = cleaned_declared_title(candidate->title, page)};
}

PageContext declared_video_context(const DeclaredVideo& video, const PageContext& first) {
    // The Cookie header was meant for the page, and the declared video may lie on another host, so
    // it is not passed on.
    return PageContext{.cookies = first.cookies,
                       .referer = video.page,
                       .origin = std::nullopt,
                       .user_agent = first.user_agent,
                       .cookie_header = std::nullopt};
}

engine::HeaderMap declared_page_headers(const PageContext& context) {
    engine::HeaderMap headers;
    // A value that is absent, empty or not valid in a header is left out, and the page is read
    // without it.
    const auto add = [&](const char* name, const std::optional<std::string>& value) {
        if (value && !value->empty() && engine::is_valid_header_value(*value))
            headers[name] = *value;
    };
    add("Referer", context.referer);
    add("Cookie", context.cookie_header);
    return headers;
}

std::string first_scalars(const std::string& text, std::size_t count) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    // U8_NEXT moves `at` past one whole scalar a turn, so the cut never splits a character: for
    // "aéb" and a count of 2, `at` goes 0, 1, 3 and three bytes are returned. A broken sequence
    // counts as one and is kept. A text shorter than the count comes back whole.
    for (std::size_t taken = 0; taken < count && at < length; ++taken) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, at, length, scalar);
    }
    return text.substr(0, static_cast<std::size_t>(at));
}

}  // namespace harvel::tools
