#pragma once
// Making sure a usable ffmpeg exists and naming it. The user's chosen
// program comes first, with no request. This system has no builds to take
// (`ffmpeg_build_arch` names none), so without a processor word the answer
// is the ffmpeg `find_ffmpeg` finds, the system's, or the Missing text.
// With a word the builds' release list is read: the newest release holding
// "checksums.sha256" and a build for the word, the build's digest taken
// from that unsigned list and held against the code host's own digest,
// downloaded through the engine with it, its "bin" files unpacked into
// the version folder "{branch}.{YYYYMMDD}", and recorded. The trust rests
// on TLS to the one host: the list is not signed.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/download.h"
#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/release_addresses.h"
#include "tools/release_download.h"
#include "tools/releases.h"

namespace harvel::tools {

// "{branch}.{the decimal digits among the first ten characters of its
// publication time}": "7.1" published 2025-01-15T12:00:00Z gives
// "7.1.20250115".
std::string ffmpeg_version_text(std::string_view branch, std::string_view published_at);

// With the build's release list and this system's word.
asio::awaitable<std::expected<Installed, InstallError>> install_ffmpeg(
    std::filesystem::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress);

asio::awaitable<std::expected<Installed, InstallError>> install_ffmpeg_from(
    std::filesystem::path tools, FfmpegSource source, engine::DownloadOptions options,
    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
