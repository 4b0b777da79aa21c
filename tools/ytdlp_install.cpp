#include "tools/ytdlp_install.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "tools/checksum_list.h"
#include "tools/fetch.h"
#include "tools/own_copy.h"
#include "tools/private_folder.h"
#include "tools/program_file.h"
#include "tools/programs.h"
#include "tools/release_fetch.h"
#include "tools/releases.h"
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

std::unexpected<InstallError> missing(std::string what) {
    return std::unexpected(InstallError{InstallError::Missing{std::move(what)}});
}

std::unexpected<InstallError> io_failure(std::error_code code) {
    return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(code)}});
}

// The downloaded file read whole and deleted; reading keeps it on failure.
std::expected<std::string, InstallError> take_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return io_failure({errno != 0 ? errno : ENOENT, std::generic_category()});
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return io_failure({EIO, std::generic_category()});
    in.close();
    std::error_code ignored;
    fs::remove(file, ignored);
    return bytes;
}

}  // namespace

bool lacks_internal_folder(const fs::path& program) {
    std::error_code error;
    return !fs::is_directory(program.parent_path() / "_internal", error);
}

asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_task(
    fs::path tools, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    co_return co_await install_ytdlp_from(std::move(tools), built_ytdlp_source(), std::move(options),
                                          std::move(progress));
}

asio::awaitable<std::expected<Installed, InstallError>> install_ytdlp_from(
    fs::path tools, YtDlpSource source, engine::DownloadOptions options, std::optional<TransferProgress> progress) {
    if (auto chosen = installed_program(tools, Tool::YtDlp)) co_return std::move(*chosen);
    if (source.asset.empty()) co_return missing("yt-dlp build for this system");
    const auto address = release_address(source.release, test_release_address());
    if (!address) co_return std::unexpected(address.error());

    auto client = co_await tool_client(options, *address);
    if (!client) co_return std::unexpected(client.error());
    const auto answer = co_await fetch_bytes(options, *client, *address);
    if (!answer) co_return std::unexpected(answer.error());
    const auto release = read_release(*answer);
    if (!release) co_return std::unexpected(InstallError{InstallError::BadRelease{release.error()}});

    const bool one_folder = is_one_folder_build(source.asset);
    if (auto own = installed_ytdlp(tools)) {
        const bool whole = !one_folder || !lacks_internal_folder(own->exe);
        if (!is_newer_version(release->tag_name, own->version) && whole) co_return std::move(*own);
    }

    const auto list_address = asset_url(*release, checksum_list_name);
    if (!list_address) co_return std::unexpected(list_address.error());
    const auto signature_address = asset_url(*release, signature_name);
    if (!signature_address) co_return std::unexpected(signature_address.error());
    const auto list =
        co_await fetch_signed_list(options, *client, *list_address, *signature_address, verify_ytdlp_signature);
    if (!list) co_return std::unexpected(list.error());
    const auto expected = checksum_for(*list, source.asset);
    if (!expected) co_return missing("checksum for " + source.asset);
    const auto build_address = asset_url(*release, source.asset);
    if (!build_address) co_return std::unexpected(build_address.error());

    const fs::path folder = tool_folder(tools, Tool::YtDlp);
    if (auto made = make_private_folders(folder)) co_return io_failure(made);
    auto lock = ToolFolderLock::take(folder);
    if (!lock) co_return std::unexpected(lock.error());
    const fs::path destination = folder / release_file_name("yt-dlp", *expected);
    if (auto got = co_await download_release_file(*build_address, destination, *expected, options, progress); !got)
        co_return std::unexpected(got.error());
    auto bytes = take_file(destination);
    if (!bytes) co_return std::unexpected(bytes.error());
    // The engine and the download checked the file; this checks the very
    // bytes that are placed.
    if (sha256_bytes(*bytes) != *expected) co_return std::unexpected(InstallError{InstallError::BadChecksum{}});
    if (one_folder) co_return unpack_ytdlp(tools, release->tag_name, *bytes, *build_address, *lock);
    co_return install_program_file_locked(tools, tool_name(Tool::YtDlp), release->tag_name,
                                          program_file_name(Tool::YtDlp), *bytes, *build_address, *lock);
}

}  // namespace harvel::tools
