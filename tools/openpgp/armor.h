#pragma once
// OpenPGP's ASCII armour (RFC 4880 section 6), read strictly: the exact
// BEGIN line, header lines that each hold ": ", one empty line, a canonical
// Base64 body and, when present, a CRC-24 line right before END. Binary
// data (first byte with its top bit set) passes unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::tools::openpgp {

std::uint32_t crc24(std::string_view bytes);

// `label` is "PUBLIC KEY BLOCK" or "SIGNATURE".
std::optional<std::string> openpgp_dearmor(std::string_view text, std::string_view label);

}  // namespace harvel::tools::openpgp
