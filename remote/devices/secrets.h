#pragma once
// Device tokens and their digests, random bytes and device names. Secrets
// are compared with ipc::texts_match_secretly, in time that does not tell
// a guessing peer how close it came.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::remote {

// The failure every operation that needs random bytes ends with.
inline constexpr std::string_view random_failure = "the system's random number generator";

// `count` random bytes, or `random_failure`.
std::expected<std::vector<unsigned char>, std::string> random_bytes(std::size_t count);

// Lower-case hexadecimal SHA-256 of the token's bytes as received.
std::string hash_token(std::string_view token);

// Control characters (C0 and C1) dropped, the first 40 characters kept,
// Unicode white space trimmed; may be empty.
std::string clean_device_name(std::string_view name);

}  // namespace harvel::remote
