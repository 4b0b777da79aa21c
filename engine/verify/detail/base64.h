#pragma once
// Base64 read strictly, for the digests servers send in headers and the
// Basic credentials an FTP download may carry.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::engine::detail {

// Standard-alphabet Base64 (RFC 4648) in its canonical form only: padded,
// no white space, unused low bits zero. A digest header that is not
// canonical was not written by anything that computed a digest correctly.
std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace harvel::engine::detail
