#pragma once
// Many host names looked up at once, as the system's resolver would answer
// them (/etc/hosts, then the servers of /etc/resolv.conf), through one
// c-ares channel: at most `parallel` in flight, the whole batch within a
// time limit, so that a slow or silent server costs the batch its limit
// once, never a limit per name. For the names of addresses another
// program (the torrent engine) looks up itself with the system's resolver.

#include <asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace harvel::engine {

struct BatchAnswer {
    std::string name;
    // The addresses (possibly none), or what made the look-up fail:
    // c-ares's own words, or "timed out".
    std::expected<std::vector<asio::ip::address>, std::string> addresses;
};

struct BatchLimits {
    std::size_t parallel = 8;
    std::chrono::milliseconds per_try{2'000};  // each server's wait, per try
    std::chrono::milliseconds whole{8'000};    // the batch's
};

// One answer for each name, in their order. Blocks the calling thread:
// run it on the blocking pool.
std::vector<BatchAnswer> look_up_names(const std::vector<std::string>& names, BatchLimits limits = {});

}  // namespace harvel::engine
