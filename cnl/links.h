#pragma once
// The links of a posted text: one per line, trimmed, unique, and only
// http, https and ftp addresses of hosts outside this computer and its
// network, so a page cannot aim the program at the user's own devices.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::cnl {

struct LinkList {
    std::vector<std::string> links;  // in order of first appearance
    std::size_t left_out = 0;        // pieces naming a local host, repeats counted
};

// Lines end at every CR and every LF; each piece is trimmed of NUL and
// white space and kept as written when it parses.
LinkList links_from_text(std::string_view text);

// The host as the URL parser leaves it: a domain without a dot or under a
// local suffix, or an address of a local range.
bool is_local_host(const engine::WhatwgUrl& url);
bool is_local_ipv4(std::uint32_t address);

}  // namespace harvel::cnl
