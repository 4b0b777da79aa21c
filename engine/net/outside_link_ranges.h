#pragma once
// The addresses the rule of outside_links.h refuses, as ranges in text, for
// a filter that takes ranges and must not see this engine's asio (the
// torrent engine's, on Boost.Asio).

#include <string>
#include <vector>

namespace harvel::engine {

struct AddressTextRange {
    std::string first;
    std::string last;
};

// local_network_ranges (ip_rules.h), an address in one exactly when
// outside_link_may_reach refuses it; in the loopback test mode 127.0.0.0/8
// is taken out (::1 stays in, inside the ranges of IPv4 in IPv6 forms).
std::vector<AddressTextRange> refused_outside_link_ranges();

}  // namespace harvel::engine
