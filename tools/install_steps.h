#pragma once
// The steps the tool installers share: the latest release read over the
// install's client, the file's digest from a list its publisher signed,
// and a release file downloaded, taken into memory, removed and checked
// once more on the very bytes that are placed.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/download.h"
#include "engine/request/plain_client.h"
#include "tools/fetch.h"
#include "tools/install_error.h"
#include "tools/own_copy.h"
#include "tools/release_download.h"
#include "tools/release_fetch.h"
#include "tools/releases.h"

namespace harvel::tools {

std::unexpected<InstallError> install_missing(InstallError::Missing::Part part, std::string name);
std::unexpected<InstallError> install_io_error(std::error_code code);

// The client every request of one install goes through, and the answer
// of the release address `configured` (moved to the test releases' host
// when set).
struct ReleaseAnswer {
    engine::PlainClient client;
    std::string body;
};
asio::awaitable<std::expected<ReleaseAnswer, InstallError>> fetch_release_answer(engine::DownloadOptions options,
                                                                               std::string configured);

// The same answer read as a tagged release.
struct FetchedRelease {
    engine::PlainClient client;
    Release release;
};
asio::awaitable<std::expected<FetchedRelease, InstallError>> fetch_latest_release(engine::DownloadOptions options,
                                                                                std::string configured);

// Names of a checksum list and its detached signature among a release's
// files, and the publisher's check.
struct SignedList {
    std::string_view list;
    std::string_view signature;
    ListCheck check;
};

// The SHA-256 of `asset` in the release's signed list: Missing for a list
// or signature the release lacks and for a list without the asset's line,
// BadSignature for a list its publisher did not sign.
asio::awaitable<std::expected<Sha256, InstallError>> signed_checksum(engine::DownloadOptions options,
                                                                   const FetchedRelease& fetched, SignedList names,
                                                                   std::string asset);

// The tool folder's lock, waited for on the runtime's timer so that an
// install waiting for another never holds a worker thread.
asio::awaitable<std::expected<ToolFolderLock, InstallError>> await_tool_folder_lock(std::filesystem::path folder);

// download_release_file, then the file read whole and removed (a file that
// cannot be read stays) and its bytes hashed again: BadChecksum when they
// differ from `expected`.
asio::awaitable<std::expected<std::string, InstallError>> download_release_bytes(
    std::string address, std::filesystem::path destination, Sha256 expected, engine::DownloadOptions options,
    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
