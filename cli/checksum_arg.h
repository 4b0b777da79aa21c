#pragma once
// `get --checksum`: the digest the finished file must have.

#include <expected>
#include <string>
#include <string_view>

#include "engine/hash.h"

namespace harvel::cli {

// Whatever Hash::parse reads: a bare hex digest (its length picks the
// algorithm), or "sha256:" / "SHA-1=" and the digest; a checksum tool's
// line ("digest  name") too.
std::expected<engine::Hash, std::string> parse_checksum_arg(std::string_view text);

}  // namespace harvel::cli
