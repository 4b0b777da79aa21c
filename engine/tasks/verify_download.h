#pragma once
// The step between a finished transfer and the finishing step: the
// connection rows are closed and, when an expected checksum is known, the
// part file is hashed and compared. At most two downloads of the process
// hash at once, served in the order they came; the rest wait their turn.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/async/async_semaphore.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/hash.h"

namespace harvel::engine {

using VerifyResult = std::expected<void, DownloadError>;

// The process's two verification turns.
AsyncSemaphore& verification_turns();

// Hashes part_path(destination) on the blocking pool, counting the bytes
// read in shared->verified. A mismatch is ChecksumMismatch and leaves the
// part file (and a sidecar) in place for a later resume. A hashing job that
// throws ends the awaiting task with "verifier panicked".
asio::awaitable<VerifyResult> verify_download(std::filesystem::path destination,
                                              std::optional<Hash> checksum,
                                              std::shared_ptr<DownloadShared> shared);

// The same for a file at `file` itself (a finished download found in place).
asio::awaitable<VerifyResult> verify_file(std::filesystem::path file, std::optional<Hash> checksum,
                                          std::shared_ptr<DownloadShared> shared);

}  // namespace harvel::engine
