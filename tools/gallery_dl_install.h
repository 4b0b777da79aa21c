#pragma once
// Making sure a usable gallery-dl exists and naming it: the user's chosen
// program (no network, whatever its version), else the own copy while it
// is current, else the author's latest release. Its "SHA256SUMS" must
// verify with the author's key before the program is fetched; the program
// comes through the engine with the expected SHA-256, is checked on disk
// and again in memory, and is placed as "gallery-dl", executable. Until
// then the previous own copy stays current.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/download.h"
#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/release_addresses.h"
#include "tools/release_download.h"

namespace harvel::tools {

// The tag with every leading "v" removed: "vv1.29.0" gives "1.29.0".
std::string gallery_dl_version_of_tag(std::string_view tag);

// With the build's own release address and program (QRV_TEST_RELEASES
// honoured).
asio::awaitable<std::expected<Installed, InstallError>> install_gallery_dl(
    std::filesystem::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress);

asio::awaitable<std::expected<Installed, InstallError>> install_gallery_dl_from(
    std::filesystem::path tools, ReleaseSource source, engine::DownloadOptions options,
    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
