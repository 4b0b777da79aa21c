#pragma once
// The links of a posted text: one per line, trimmed, unique, and only
// http, https and ftp addresses of hosts outside this computer and its
// network, so a page cannot aim the program at the user's own devices.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <functional>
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

// The addresses a host name resolves to; none when it does not resolve.
using HostAddresses = std::function<std::vector<asio::ip::address>(const std::string& host)>;
// The system's resolver (getaddrinfo), which /etc/hosts takes part in.
std::vector<asio::ip::address> system_addresses(const std::string& host);

// Leaves out, counted with the others, the links whose host name resolves
// to an address on this computer or its network: a public-looking name
// may point there ("127.0.0.1.nip.io", an /etc/hosts entry). Each host is
// looked up once. The connection itself checks again (a name may resolve
// otherwise by then): see engine::DownloadOptions::public_peers_only.
void leave_out_local_addresses(LinkList& list, const HostAddresses& addresses);

// The host as the URL parser leaves it: a domain without a dot or under a
// local suffix, or an address of a local range.
bool is_local_host(const engine::WhatwgUrl& url);

}  // namespace harvel::cnl
