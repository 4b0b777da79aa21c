#pragma once
// The checksum a server announces for the file it sends: RFC 9530
// Repr-Digest, the older RFC 3230 Digest, Content-MD5, and the x-goog-hash
// of Google's storage.

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/hash.h"

namespace harvel::engine {

// An answer's header lines as received: (name, value), in order, a header
// that came several times appearing once per value.
using HeaderLines = std::span<const std::pair<std::string, std::string>>;

// The strongest checksum the headers announce; of equal ones, the last read.
// Malformed items are skipped.
std::optional<Hash> server_checksum(HeaderLines headers);

// The engine core's name for `server_checksum`.
inline std::optional<Hash> header_checksum(HeaderLines headers) { return server_checksum(headers); }

}  // namespace harvel::engine
