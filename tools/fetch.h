#pragma once
// What every tool install fetches with: the HTTP client for one release
// address (built, nothing sent), and the SHA-256 of a downloaded file. The
// fetch options themselves are the model's (`tool_fetch_options`).

#include <array>
#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/download.h"
#include "engine/request/plain_client.h"
#include "tools/install_error.h"

namespace harvel::tools {

// A malformed address is BadRelease with the parser's text; a client that
// cannot be built is Adapter for a routing refusal, else Download with the
// address's host ("" when it has none).
asio::awaitable<std::expected<engine::PlainClient, InstallError>> tool_client(engine::DownloadOptions options,
                                                                              std::string_view address);

using Sha256 = std::array<std::uint8_t, 32>;

Sha256 sha256_bytes(std::string_view bytes);
// Lower-case hexadecimal, as checksum lists write it.
std::string sha256_hex(const Sha256& digest);

// Streams the file in 64 KiB blocks; blocks on the disk.
std::expected<Sha256, engine::IoError> sha256_file(const std::filesystem::path& file);

}  // namespace harvel::tools
