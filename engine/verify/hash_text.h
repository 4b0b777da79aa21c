#pragma once
// The pieces of a checksum's text form. `Hash::parse` and `Hash::to_text`
// (engine/hash.h) are built from them; the resume sidecar writes digests
// with the same hex form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/hash.h"

namespace harvel::engine {

// "crc32", "md5", "sha1", "sha256", "sha512": the label in lower case
// without '-'.
std::string_view text_form_name(HashAlgo algo);
// The algorithm a name stands for, in any case and with or without its
// '-': "sha256", "SHA-256", "Crc32".
std::optional<HashAlgo> algo_named(std::string_view name);
std::size_t digest_length(HashAlgo algo);

std::string to_hex(std::span<const std::uint8_t> bytes);  // lower case
// Two digits per byte, either case; none for an odd count or a non-digit.
std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text);

}  // namespace harvel::engine
