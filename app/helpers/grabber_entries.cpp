/*
 * Turns links from the grabber's sources into entries, and entries back into the request data for
 * a download. Most sources go through one template that sets the address and lets a small callback
 * fill in what that source knows; links found in texts or files are copied field by field instead.
 * Cookies from a browser request pass a host and scheme test first, while found links keep the
 * cookies they arrived with. Keys for spotting duplicates are worked out separately from the link
 * text.
 */
#include "app/helpers/grabber_entries.h"

#include "engine/naming/unicode_text.h"
#include "engine/url.h"

namespace harvel::app {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view magnet_hash_lead = "magnet:?xt=urn:btih:"sv;
constexpr std::string_view click_and_load_package = "Click'n'Load"sv;

template <class Fill>
std::vector<GrabberEntry> entries(std::span<const std::string> links, Fill fill) {
    std::vector<GrabberEntry> made;
    made.reserve(links.size());
    for (const std::string& link : links) {
        GrabberEntry entry;
        // The address must be set before `fill` runs, since browser_entries reads it there to
        // decide on the cookies.
        entry.address = link;
        fill(entry);
        made.push_back(std::move(entry));
    }
    return made;
}

// An empty text becomes no value, so later code need not tell the two apart. A text of blanks is
// not trimmed and stays.
std::optional<std::string> non_empty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// The btih value of a magnet link's "xt", or nothing.
std::optional<std::string> magnet_hash(std::string_view link) {
    // The whole link is lower-cased first, so the scheme and marker match in any case and the hash
    // comes out in lower case.
    const std::string lowered = engine::ascii_lower(link);
    if (!lowered.starts_with("magnet:?")) return std::nullopt;
    constexpr std::string_view marker = "xt=urn:btih:"sv;
    for (std::size_t at = lowered.find(marker); at != std::string::npos; at = lowered.find(marker, at + 1)) {
        // The marker counts only at the start of a parameter, so one inside another value, as in
        // "dn=axt=urn:btih:", is passed over. Reading at - 1 stays in range because "magnet:?"
        // comes before any match.
        if (lowered[at - 1] != '?' && lowered[at - 1] != '&') continue;
        const std::size_t start = at + marker.size();
        const std::size_t end = lowered.find_first_of("&#", start);
        // The first marker that qualifies decides. Its value may be empty, which still counts as a
        // hash found.
        return lowered.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> cookies_for_link(std::string_view link, const std::optional<std::string>& referer,
                                            const std::optional<std::string>& cookies) {
    if (!referer || !cookies) return std::nullopt;
    auto link_address = engine::Url::parse(link);
    auto page = engine::Url::parse(*referer);
    if (!link_address || !page) return std::nullopt;
    if (!engine::equals_ascii_nocase(link_address->host(), page->host())) return std::nullopt;
    // The test runs one way: an http page may pass its cookies to an https link, but an https page
    // passes them to no other scheme.
    if (page->scheme() == "https" && link_address->scheme() != "https") return std::nullopt;
    return cookies;
}

std::vector<GrabberEntry> browser_entries(std::span<const std::string> links, const ipc::IpcRequest& request) {
    return entries(links, [&](GrabberEntry& entry) {
        entry.page = request.referer;
        entry.cookies = cookies_for_link(entry.address, request.referer, request.cookies);
        entry.user_agent = request.user_agent;
        entry.private_window = request.private_window;
    });
}

std::vector<GrabberEntry> typed_entries(std::span<const std::string> links, const std::optional<std::string>& page) {
    return entries(links, [&](GrabberEntry& entry) { entry.page = non_empty(page); });
}

std::vector<GrabberEntry> page_entries(std::span<const std::string> links, std::string_view final_address,
                                       const std::optional<std::string>& user_agent, bool private_window) {
    return entries(links, [&](GrabberEntry& entry) {
        // The page is the address passed in as final, and no cookies are set on these entries.
        entry.page = std::string(final_address);
        entry.user_agent = user_agent;
        entry.private_window = private_window;
        entry.from_page = true;
    });
}

std::vector<GrabberEntry> dropped_entries(std::span<const std::string> links) {
    return entries(links, [](GrabberEntry&) {});
}

GrabberEntry found_entry(const model::transfer::FoundLink& link) {
    GrabberEntry entry;
    entry.address = link.url;
    entry.page = link.referer;
    entry.cookies = link.cookies;
    entry.user_agent = link.user_agent;
    entry.package = link.package;
    entry.private_window = link.private_window;
    entry.from_click_and_load = link.from_click_and_load;
    return entry;
}

std::vector<GrabberEntry> found_entries(const model::transfer::FoundBatch& links) {
    std::vector<GrabberEntry> made;
    made.reserve(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) made.push_back(found_entry(links[i]));
    return made;
}

// Only these four fields are carried over; the address, package and further text are not, so the
// caller must pass on the link itself.
ipc::IpcRequest entry_request(const GrabberEntry& entry) {
    ipc::IpcRequest request;
    request.referer = entry.page;
    request.cookies = entry.cookies;
    request.user_agent = entry.user_agent;
    request.private_window = entry.private_window;
    return request;
}

std::vector<GrabberEntry> click_and_load_entries(const ClickAndLoadPost& post) {
    // The trimmed view points into the post's own text, so it is copied into a string before the
    // entries take it. "  Series  " gives "Series"; blanks alone give the default.
    const std::string_view trimmed = post.package ? engine::trim_white_space(*post.package) : std::string_view();
    const std::string package(trimmed.empty() ? click_and_load_package : trimmed);
    return entries(post.links, [&](GrabberEntry& entry) {
        entry.package = package;
        entry.further_text = post.further_text;
        entry.from_click_and_load = true;
        // A page's post is not looked up before the user adds it.
        entry.no_lookup = true;
    });
}

std::string link_key(std::string_view link) {
    // "magnet:?dn=X&xt=urn:btih:ABC&tr=Y" becomes "magnet:?xt=urn:btih:abc", so magnets differing
    // only in name or trackers share a key. A magnet without such a hash is treated like any other
    // address.
    if (auto hash = magnet_hash(link)) return std::string(magnet_hash_lead) + *hash;
    return std::string(link.substr(0, link.find('#')));
}

}  // namespace harvel::app
