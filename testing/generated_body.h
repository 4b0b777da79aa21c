#pragma once
// Deterministic pseudo-random content that is never stored: byte i of the
// content for a seed depends only on the seed and i, so any range can be
// produced without the bytes before it and tests can serve hundreds of MiB.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace harvel::testing {

void fill_generated(std::uint64_t seed, std::uint64_t offset, std::span<char> out);
std::string generated_bytes(std::uint64_t seed, std::uint64_t offset, std::size_t count);
std::array<std::uint8_t, 32> generated_sha256(std::uint64_t seed, std::uint64_t size);

}  // namespace harvel::testing
