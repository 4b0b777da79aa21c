#pragma once
// The link grabber's entries, one per link, filled from every source that
// hands it links: the browser, typed text, a page read, a drop and a
// Click'n'Load post. Cookies go only with links of the referer's own host,
// and never from an https page to a plain http link.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/helpers/click_and_load_post.h"
#include "ipc/request.h"
#include "model/transfer/found_batch.h"

namespace harvel::app {

struct GrabberEntry {
    std::string address;
    std::optional<std::string> page;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    std::optional<std::string> package;
    std::optional<std::string> further_text;
    bool private_window = false;
    bool from_click_and_load = false;
    bool no_lookup = false;  // never looked up nor read as a page
    bool from_page = false;  // found on a web page the grabber read

    // A page named the link, by posting it or by holding it: what it leads
    // to is held to the rule of engine/net/outside_links.h.
    bool named_elsewhere() const { return from_click_and_load || from_page; }

    bool operator==(const GrabberEntry&) const = default;
};

// The cookies when the link and the referer are absolute addresses of the
// same host (ASCII case ignored) and an https referer has an https link.
std::optional<std::string> cookies_for_link(std::string_view link, const std::optional<std::string>& referer,
                                            const std::optional<std::string>& cookies);

std::vector<GrabberEntry> browser_entries(std::span<const std::string> links, const ipc::IpcRequest& request);
std::vector<GrabberEntry> typed_entries(std::span<const std::string> links, const std::optional<std::string>& page);
std::vector<GrabberEntry> page_entries(std::span<const std::string> links, std::string_view final_address,
                                       const std::optional<std::string>& user_agent, bool private_window);
std::vector<GrabberEntry> dropped_entries(std::span<const std::string> links);
// A text's, a list file's or an export's links with what they carried.
GrabberEntry found_entry(const model::transfer::FoundLink& link);
std::vector<GrabberEntry> found_entries(const model::transfer::FoundBatch& links);
// What a download of the entry's link sends: its referer, cookies, agent
// and private flag.
ipc::IpcRequest entry_request(const GrabberEntry& entry);
// The package is the post's, trimmed, or "Click'n'Load" when that is empty.
std::vector<GrabberEntry> click_and_load_entries(const ClickAndLoadPost& post);

// A link's identity for duplicate marks: a magnet is its info hash (lower
// case), any other address loses its fragment.
std::string link_key(std::string_view link);

}  // namespace harvel::app
