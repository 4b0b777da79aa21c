#pragma once
// Hashing a finished file and comparing it with its expected checksum.
// Both block on file reads: run them on a blocking pool, never on an async
// worker.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/hash.h"

namespace harvel::engine {

// The file's digest (CRC-32 as 4 bytes, most significant first), or the
// error of opening or reading it. Every block read is added to `progress`
// once hashed, so another thread can show how far it got.
std::expected<std::vector<std::uint8_t>, std::error_code> hash_file(
    const std::filesystem::path& path, HashAlgo algo, std::atomic<std::uint64_t>& progress);
// The same over an opened descriptor, read from where it stands to its end.
std::expected<std::vector<std::uint8_t>, std::error_code> hash_descriptor(int fd, HashAlgo algo,
                                                                          std::atomic<std::uint64_t>& progress);

// Whether the file's digest is `expected.value`; a mismatch is false, not an
// error. Comparing digests as bytes makes the case and prefix the checksum
// was typed with irrelevant.
std::expected<bool, std::error_code> verify_file(const std::filesystem::path& path,
                                                 const Hash& expected,
                                                 std::atomic<std::uint64_t>& progress);

// The engine core's name for `verify_file`.
inline std::expected<bool, std::error_code> file_matches(const std::filesystem::path& path,
                                                         const Hash& expected,
                                                         std::atomic<std::uint64_t>& progress) {
    return verify_file(path, expected, progress);
}

}  // namespace harvel::engine
