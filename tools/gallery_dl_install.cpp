/*
 * Finds or installs gallery-dl, trying the cheapest answer first: a chosen program, then an own
 * copy that is not older than the latest release, then a download. The release's tag gives the
 * version, its signed list gives the checksum, and the checksum in turn governs the download.
 * Nothing is written before the version text is checked, and the placing of the program happens
 * under the tool folder's lock.
 */
#include "tools/gallery_dl_install.h"

#include "tools/install_steps.h"
#include "tools/own_copy.h"
#include "tools/private_folder.h"
#include "tools/program_file.h"
#include "tools/programs.h"
#include "tools/signed_lists.h"
#include "tools/tools_folder.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view gallery_list_name = "SHA256SUMS";
constexpr std::string_view gallery_signature_name = "SHA256SUMS.sig";

// Gives the own copy unless `version` is newer than it. With 1.29.0 installed, a release 1.29.0 or
// 1.28.0 keeps the copy, while 1.30.0 gives nothing and so leads to an install.
std::optional<Installed> current_gallery_dl(const fs::path& tools, std::string_view version) {
    auto own = installed_gallery_dl(tools);
    if (!own || is_newer_version(version, own->version)) return std::nullopt;
    return own;
}

}  // namespace

std::string gallery_dl_version_of_tag(std::string_view tag) {
    const std::size_t first = tag.find_first_not_of('v');
    // A tag that is empty or made of "v" alone has no first other character and gives an empty
    // version.
    return first == std::string_view::npos ? std::string() : std::string(tag.substr(first));
}

asio::awaitable<std::expected<Installed, InstallError>> install_gallery_dl(
    fs::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    co_return co_await install_gallery_dl_from(std::move(tools), built_gallery_dl_source(), std::move(options),
                                               std::move(progress));
}

// The parameters are taken by value because they must live in the coroutine's frame across each
// suspension; a reference could outlive what the caller passed.
asio::awaitable<std::expected<Installed, InstallError>> install_gallery_dl_from(
    fs::path tools, ReleaseSource source, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    if (auto chosen = installed_program(tools, Tool::GalleryDl)) co_return std::move(*chosen);
    if (source.asset.empty())
        co_return std::unexpected(
            InstallError{InstallError::NoOwnBuild{"gallery-dl", "gallery-dl"}});
    // Asked before the first request: without the key the list could not be verified, so fetching
    // the release would be wasted.
    if (auto no_key = missing_key(ListKey::GalleryDl)) co_return std::unexpected(std::move(*no_key));
    auto fetched = co_await fetch_latest_release(options, source.release);
    if (!fetched) co_return std::unexpected(fetched.error());
    const std::string version = gallery_dl_version_of_tag(fetched->release.tag_name);
    if (auto own = current_gallery_dl(tools, version)) co_return std::move(*own);

    // Named first: g++ 12 mishandles temporaries inside co_await.
    SignedList names{gallery_list_name, gallery_signature_name, {ListKey::GalleryDl, verify_gallery_dl_signature}};
    const auto expected = co_await signed_checksum(options, *fetched, std::move(names), source.asset);
    if (!expected) co_return std::unexpected(expected.error());
    const auto program_address = asset_url(fetched->release, source.asset);
    if (!program_address) co_return std::unexpected(program_address.error());
    // A tag that cannot name a folder is refused before anything is written
    // or downloaded.
    if (auto checked = check_version_text(version); !checked) co_return std::unexpected(checked.error());

    const fs::path folder = tool_folder(tools, Tool::GalleryDl);
    if (auto made = make_private_folders(folder)) co_return install_io_error(made);
    auto lock = co_await await_tool_folder_lock(folder);
    // The lock is a local of this coroutine, so it stays held through the download and the placing
    // below, until the coroutine returns.
    if (!lock) co_return std::unexpected(lock.error());
    // An install that held the lock before this one may have placed it.
    if (auto own = current_gallery_dl(tools, version)) co_return std::move(*own);
    // The expected checksum is part of the download's name, so releases with different contents do
    // not share a file.
    const fs::path destination = folder / release_file_name("gallery-dl", *expected);
    auto bytes = co_await download_release_bytes(*program_address, destination, *expected, options, progress);
    if (!bytes) co_return std::unexpected(bytes.error());
    co_return install_program_file_locked(tools, tool_name(Tool::GalleryDl), version,
                                          program_file_name(Tool::GalleryDl), *bytes, *program_address, *lock);
}

}  // namespace harvel::tools
