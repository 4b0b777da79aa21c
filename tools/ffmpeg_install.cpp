/*
 * Finds or installs ffmpeg and returns the copy to use. The cheap answers come first: the chosen
 * program, then, without a processor word, whatever find_ffmpeg finds. Otherwise the release list
 * is fetched, a build is chosen, and an own copy that is recent enough ends the work before any
 * checksum list or archive is requested. The remaining steps run in a fixed order: agree on the
 * checksum, take the folder lock, download, unpack, and record the new version last.
 */
#include "tools/ffmpeg_install.h"

#include <cctype>

#include "engine/naming/unicode_text.h"
#include "engine/verify/hash_text.h"
#include "tools/checksum_list.h"
#include "tools/ffmpeg_build.h"
#include "tools/find_tool.h"
#include "tools/install_steps.h"
#include "tools/own_copy.h"
#include "tools/private_folder.h"
#include "tools/programs.h"
#include "tools/signed_lists.h"
#include "tools/tools_folder.h"
#include "tools/unpack_ffmpeg.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ffmpeg_list_name = "checksums.sha256";
constexpr std::size_t date_length = 10;  // "2025-01-15" of "2025-01-15T12:00:00Z"

// The chosen release's build and its list's address.
struct ChosenBuild {
    // A copy rather than a pointer, because the release list it comes from is destroyed when
    // choose_build returns.
    ffmpeg::Asset asset;
    std::string list_address;
    std::string version;
};

std::optional<std::string> list_address_of(const ffmpeg::Release& release) {
    for (const auto& asset : release.assets) {
        if (asset.name == ffmpeg_list_name) return asset.browser_download_url;
    }
    return std::nullopt;
}

// The newest release with both a list and a build for `arch`.
std::optional<ChosenBuild> choose_build(std::vector<ffmpeg::Release> releases, std::string_view arch) {
    sort_newest_first(releases);
    for (const auto& release : releases) {
        const ffmpeg::Asset* build = pick_ffmpeg_asset(release, arch);
        auto list = list_address_of(release);
        // A release lacking either the build or the list is passed over, so an older complete
        // release can be chosen over a newer incomplete one.
        if (build == nullptr || !list) continue;
        const auto branch = ffmpeg_build_version(build->name, arch);
        return ChosenBuild{*build, std::move(*list), ffmpeg_version_text(branch.value_or(""), release.published_at)};
    }
    return std::nullopt;
}

// A "sha256:" digest must name the list's value; another kind, or none, is
// not consulted.
bool digest_agrees(const std::optional<std::string>& digest, const Sha256& listed) {
    constexpr std::string_view prefix = "sha256:";
    if (!digest || !digest->starts_with(prefix)) return true;
    // Text that does not decode counts as disagreement. The four-iterator form of std::equal also
    // compares lengths, so a shortened digest does not match.
    const auto bytes = engine::from_hex(std::string_view(*digest).substr(prefix.size()));
    return bytes && std::equal(bytes->begin(), bytes->end(), listed.begin(), listed.end());
}

// Gives the own copy unless `version` is newer than it. With 7.1.20250115 installed, the same
// version returns the copy, while 7.1.20250201 returns nothing and lets the install go on.
std::optional<Installed> current_ffmpeg(const fs::path& tools, std::string_view version) {
    auto own = installed_ffmpeg(tools);
    if (!own || is_newer_version(version, own->version)) return std::nullopt;
    return own;
}

}  // namespace

std::string ffmpeg_version_text(std::string_view branch, std::string_view published_at) {
    std::string date;
    for (const char c : published_at.substr(0, date_length)) {
        // The cast is needed because std::isdigit is undefined for negative char values. The
        // date's dashes are skipped here, and a publication time shorter than ten characters
        // simply gives fewer digits.
        if (std::isdigit(static_cast<unsigned char>(c))) date += c;
    }
    return std::string(branch) + "." + date;
}

asio::awaitable<std::expected<Installed, InstallError>> install_ffmpeg(
    fs::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    co_return co_await install_ffmpeg_from(std::move(tools), built_ffmpeg_source(), std::move(options),
                                           std::move(progress));
}

asio::awaitable<std::expected<Installed, InstallError>> install_ffmpeg_from(
    fs::path tools, FfmpegSource source, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    // The user's chosen program ends the install at once, whatever its version and before any
    // request is made.
    if (auto chosen = installed_program(tools, Tool::Ffmpeg)) co_return std::move(*chosen);
    // An empty word means there is no build to download for this system, so only a program already
    // present can answer.
    if (source.arch.empty()) {
        if (auto found = find_ffmpeg(tools)) co_return std::move(*found);
        co_return std::unexpected(InstallError{InstallError::NoOwnBuild{"ffmpeg", "ffmpeg"}});
    }
    const auto answer = co_await fetch_release_answer(options, source.releases);
    if (!answer) co_return std::unexpected(answer.error());
    auto releases = read_release_list(answer->body);
    if (!releases) co_return std::unexpected(InstallError{InstallError::BadRelease{releases.error()}});
    const auto chosen = choose_build(std::move(*releases), source.arch);
    if (!chosen)
        co_return std::unexpected(InstallError{
            InstallError::Missing{InstallError::Missing::Part::build, "ffmpeg", source.arch}});
    if (auto own = current_ffmpeg(tools, chosen->version)) co_return std::move(*own);

    // The list is fetched with the client that the release request returned, not with a new one.
    const auto list = co_await fetch_bytes(options, answer->client, chosen->list_address);
    if (!list) co_return std::unexpected(list.error());
    const auto expected = checksum_for(engine::utf8_lossy(*list), chosen->asset.name);
    if (!expected)
        co_return install_missing(InstallError::Missing::Part::checksum, chosen->asset.name);
    // The list's value is the one the download is held to; the asset's own digest can only veto
    // it. This is settled before the folder is touched or the archive requested.
    if (!digest_agrees(chosen->asset.digest, *expected))
        co_return std::unexpected(InstallError{InstallError::BadChecksum{}});

    const fs::path folder = tool_folder(tools, Tool::Ffmpeg);
    // The folder has to exist before its lock can be taken.
    if (auto made = make_private_folders(folder)) co_return install_io_error(made);
    // `lock` stays in the coroutine frame until the end, so the download, the unpacking and the
    // record all happen under it.
    auto lock = co_await await_tool_folder_lock(folder);
    if (!lock) co_return std::unexpected(lock.error());
    // An install that held the lock before this one may have placed it.
    if (auto own = current_ffmpeg(tools, chosen->version)) co_return std::move(*own);
    const std::string& build_address = chosen->asset.browser_download_url;
    // The archive's name is built from the expected checksum and it lies in the tool's own folder,
    // under the same lock.
    const fs::path archive = folder / release_file_name("ffmpeg", *expected, ".zip");
    if (auto got = co_await download_release_file(build_address, archive, *expected, options, progress); !got)
        co_return std::unexpected(got.error());
    const auto unpacked = unpack_ffmpeg(archive, folder, chosen->version, build_address);
    std::error_code ignored;
    // The archive is removed whether or not unpacking worked, which is why the result is examined
    // only afterwards. A failed removal does not fail the install.
    fs::remove(archive, ignored);
    if (!unpacked) co_return std::unexpected(unpacked.error());
    // Recorded last, so a failure in any earlier step leaves the record of the current version as
    // it was.
    co_return write_current_json_locked(folder, Installed{chosen->version, *unpacked}, *lock);
}

}  // namespace harvel::tools
