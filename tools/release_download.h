#pragma once
// One release file downloaded to disk through the engine: the engine checks
// the expected SHA-256 itself, the file is hashed once more on disk, and an
// interrupted download resumes from its sidecar when that records the same
// address. A checksum failure leaves nothing behind; any other failure
// keeps the part file and sidecar for the next attempt.

#include <asio/awaitable.hpp>
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/download.h"
#include "tools/fetch.h"
#include "tools/install_error.h"

namespace harvel::tools {

// Bytes received and the file's size (0 while unknown), written by the
// download and read by a window while it draws; `report`, when set, is
// told them after each look at the download (every 150 ms), the size
// none while unknown.
struct TransferProgress {
    std::shared_ptr<std::atomic<std::uint64_t>> done = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> total = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::function<void(std::uint64_t done, std::optional<std::uint64_t> total)> report;

    std::optional<float> fraction() const;
};

// "{tool}-{the first 8 bytes of the digest in hex}.download" (or another
// ending): a new release never resumes into an old one's part file.
std::string release_file_name(std::string_view tool, const Sha256& expected, std::string_view ending = ".download");

asio::awaitable<std::expected<void, InstallError>> download_release_file(
    std::string_view address, std::filesystem::path destination, Sha256 expected, engine::DownloadOptions options,
    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
