/*
 * Finds or installs yt-dlp, going from the cheapest answer to the costliest: a chosen program, a
 * current own copy, then a download. The expected checksum comes from the signed list before the
 * build is fetched. Placing the build happens under the tool folder's lock, and the own copy is
 * looked at again once that lock is held. Each failing step ends the coroutine with its error.
 */
#include "tools/ytdlp_install.h"

#include "tools/install_steps.h"
#include "tools/own_copy.h"
#include "tools/private_folder.h"
#include "tools/program_file.h"
#include "tools/programs.h"
#include "tools/signed_lists.h"
#include "tools/tools_folder.h"
#include "tools/unpack_ytdlp.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view checksum_list_name = "SHA2-256SUMS";
constexpr std::string_view signature_name = "SHA2-256SUMS.sig";

bool is_one_folder_build(std::string_view asset) { return asset.ends_with(".zip"); }

// The own copy while the release is not newer and, for a one-folder build,
// its "_internal" folder is there.
std::optional<Installed> current_ytdlp(const fs::path& tools, std::string_view tag, bool one_folder) {
    auto own = installed_ytdlp(tools);
    // A copy at the release's version or above it is kept, so an older tag never causes a
    // downgrade.
    if (!own || is_newer_version(tag, own->version)) return std::nullopt;
    // A one-folder program can't run without its "_internal" folder, so a copy that has lost it is
    // treated as absent and installed afresh, even at the same version.
    if (one_folder && lacks_internal_folder(own->exe)) return std::nullopt;
    return own;
}

}  // namespace

bool lacks_internal_folder(const fs::path& program) {
    std::error_code error;
    // The error_code overload doesn't throw; a folder that can't be examined counts as lacking.
    return !fs::is_directory(program.parent_path() / "_internal", error);
}

asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_task(
    fs::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    co_return co_await install_ytdlp_from(std::move(tools), built_ytdlp_source(), std::move(options),
                                          std::move(progress));
}

asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_from(
    fs::path tools, YtDlpSource source, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    // Comes before every other check, so a chosen program works even where there is no build for
    // the platform or no key.
    if (auto chosen = installed_program(tools, Tool::YtDlp)) co_return std::move(*chosen);
    if (source.asset.empty())
        co_return std::unexpected(InstallError{InstallError::NoOwnBuild{"yt-dlp", "yt-dlp"}});
    // Without a key the list could not be verified, so this stops before any request is made.
    if (auto no_key = missing_key(ListKey::YtDlp)) co_return std::unexpected(std::move(*no_key));
    auto fetched = co_await fetch_latest_release(options, source.release);
    if (!fetched) co_return std::unexpected(fetched.error());
    const std::string& tag = fetched->release.tag_name;
    const bool one_folder = is_one_folder_build(source.asset);
    // A current copy ends the work here, without fetching the checksum list or waiting for the
    // lock.
    if (auto own = current_ytdlp(tools, tag, one_folder)) co_return std::move(*own);

    // Named first: g++ 12 mishandles temporaries inside co_await.
    SignedList names{checksum_list_name, signature_name, {ListKey::YtDlp, verify_ytdlp_signature}};
    const auto expected = co_await signed_checksum(options, *fetched, std::move(names), source.asset);
    if (!expected) co_return std::unexpected(expected.error());
    const auto build_address = asset_url(fetched->release, source.asset);
    if (!build_address) co_return std::unexpected(build_address.error());

    const fs::path folder = tool_folder(tools, Tool::YtDlp);
    if (auto made = make_private_folders(folder)) co_return install_io_error(made);
    // `lock` is a local of the coroutine, so it is held across the download and the placing until
    // the coroutine finishes. Narrowing its scope would let two installs write to the folder at
    // once.
    auto lock = co_await await_tool_folder_lock(folder);
    if (!lock) co_return std::unexpected(lock.error());
    // An install that held the lock before this one may have placed it.
    if (auto own = current_ytdlp(tools, tag, one_folder)) co_return std::move(*own);
    const fs::path destination = folder / release_file_name("yt-dlp", *expected);
    auto bytes = co_await download_release_bytes(*build_address, destination, *expected, options, progress);
    if (!bytes) co_return std::unexpected(bytes.error());
    // A .zip asset is unpacked as a whole folder; any other asset is itself the program file. Both
    // paths take the lock already held here.
    if (one_folder) co_return unpack_ytdlp(tools, tag, *bytes, *build_address, *lock);
    co_return install_program_file_locked(tools, tool_name(Tool::YtDlp), tag, program_file_name(Tool::YtDlp), *bytes,
                                          *build_address, *lock);
}

}  // namespace harvel::tools
