#pragma once
// OpenPGP's packet layer (RFC 4880 section 4.2), old and new headers, with
// every length checked against the input; partial and indeterminate
// lengths are refused. The bodies are views into the input.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::tools::openpgp {

struct Packet {
    std::uint8_t tag = 0;
    std::string_view body;
};

std::optional<std::vector<Packet>> openpgp_packets(std::string_view data);

// Reads `count` octets big-endian at `at`, moving `at` past them; none
// when the input is too short.
std::optional<std::uint32_t> read_be(std::string_view data, std::size_t& at, std::size_t count);

}  // namespace harvel::tools::openpgp
