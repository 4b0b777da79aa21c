#pragma once
// The check of a detached OpenPGP signature over a checksum list: true only
// when the one signature packet verifies over exactly these bytes with one
// of the block's keys. It never says why not; the caller's answer to false
// is BadSignature.

#include <cstdint>
#include <string_view>

namespace harvel::tools::openpgp {

bool verify_detached_signature(std::string_view key_block, std::string_view message, std::string_view signature);

// The same at a given time, in seconds since 1970, for the expiration.
bool verify_detached_signature_at(std::string_view key_block, std::string_view message, std::string_view signature,
                                  std::uint64_t now);

}  // namespace harvel::tools::openpgp
