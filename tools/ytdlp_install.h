#pragma once
// Making sure a usable yt-dlp exists and naming it: the user's chosen
// program (no network at all), else the own copy while it is current, else
// a fresh copy of the publisher's latest release. Its checksum list must
// verify with the publisher's key before anything else is fetched; the
// build comes through the engine with the expected SHA-256, is checked on
// disk and again in memory, and only then placed and recorded. Until that
// last step the previous own copy stays current.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>

#include "engine/download.h"
#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/release_addresses.h"
#include "tools/release_download.h"

namespace harvel::tools {

// True unless the "_internal" folder beside a one-folder build's program
// is there.
bool lacks_internal_folder(const std::filesystem::path& program);

// With the build's own release address and asset (QRV_TEST_RELEASES
// honoured).
asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_task(
    std::filesystem::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress);

asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_from(
    std::filesystem::path tools, YtDlpSource source, engine::DownloadOptions options,
    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
