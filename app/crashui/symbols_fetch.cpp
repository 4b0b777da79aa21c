/*
 * Fetches one version's debug symbols as a chain in which each step needs the one before: version
 * and key are checked, the signed list yields the package's digest, the package is downloaded
 * against that digest and unpacked, and then the other versions' folders go. A failing step ends
 * the chain with its error as text; pruning alone ignores errors. The package files are removed
 * here after a refused list or an unpack attempt, and left alone when a connection fails.
 */
#include "app/crashui/symbols_fetch.h"

#include <cstdlib>

#include "app/crashui/symbols_asset.h"
#include "app/crashui/symbols_unpack.h"
#include "engine/state/sidecar_paths.h"
#include "engine/url.h"
#include "tools/checksum_list.h"
#include "tools/fetch.h"
#include "tools/openpgp/verify.h"
#include "tools/release_download.h"
#include "tools/release_fetch.h"
#include "tools/signed_lists.h"
#include "i18n/private_folders.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using tools::InstallError;

// A file that isn't there is no error for fs::remove, and a failure on one doesn't keep the others
// from being tried.
void remove_package(const fs::path& package) {
    std::error_code ignored;
    for (const fs::path& file : {package, engine::part_path(package), engine::state_path(package)})
        fs::remove(file, ignored);
}

// The release answered, and not with what a release holds: a missing list
// or signature. A connection that failed is no refusal, and keeps a cut
// package for the next try.
bool refused(const InstallError& error) {
    if (const auto* http = std::get_if<InstallError::Http>(&error.what))
        return http->error && http->error->category == engine::ClientError::Category::Status;
    return std::holds_alternative<InstallError::BadSignature>(error.what) ||
           std::holds_alternative<InstallError::Missing>(error.what) ||
           std::holds_alternative<InstallError::BadChecksum>(error.what);
}

// An empty key fails before the signature is looked at, so a build without a key accepts no list.
bool verify_symbols_signature(std::string_view list, std::string_view signature) {
    const std::string_view key = symbols_release_key();
    return !key.empty() && tools::openpgp::verify_detached_signature(key, list, signature);
}

// The package's line of the release's signed list.
asio::awaitable<std::expected<tools::Sha256, InstallError>> proven_digest(const engine::DownloadOptions& options,
                                                                         const CodeHost& host,
                                                                         std::string_view version) {
    const std::string folder = symbols_release_folder(host, version);
    // The coroutines below keep views of both addresses.
    const std::string list_address = folder + std::string(symbols_checksum_list);
    const std::string signature_address = folder + std::string(symbols_list_signature);
    auto making = tools::tool_client(options, list_address);
    auto client = co_await std::move(making);
    if (!client) co_return std::unexpected(client.error());
    tools::ListCheck check{tools::ListKey::Release, verify_symbols_signature};
    auto fetching = tools::fetch_signed_list(options, std::move(*client), list_address, signature_address,
                                             std::move(check));
    const auto list = co_await std::move(fetching);
    if (!list) co_return std::unexpected(list.error());
    const std::string name = symbols_asset_name(version);
    // A signed list that lacks the package's line gives Missing, which refused() counts as a
    // refusal, so the caller then removes any package kept from before.
    const auto digest = tools::checksum_for(*list, name);
    if (!digest)
        co_return std::unexpected(
            InstallError{InstallError::Missing{InstallError::Missing::Part::checksum, name, {}}});
    co_return *digest;
}

// Every folder directly in `symbols` but the version's own; files stay.
void prune_other_versions(const fs::path& symbols, std::string_view version) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(symbols, error)) {
        std::error_code ignored;
        // Left-over ".unpacking-" folders of other versions go too. Links are tested for because
        // is_directory follows them, so a link to a folder would otherwise pass as one.
        if (entry.path().filename() == version || !entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
        fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace

std::string_view symbols_release_key() {
    // Held in a static because the function returns a view into this string.
    static const std::optional<std::string> test =
        tools::test_key(tools::ListKey::Release, std::getenv("QRV_TEST_KEYS"), local_test_code_host());
    if (test) return *test;
    return tools::builtin_key(tools::ListKey::Release);
}

// The arguments are taken by value so that they live in the coroutine's frame: proven_digest gets
// references and a view into them, and is awaited before they go.
asio::awaitable<std::expected<void, std::string>> crash_symbols_fetch(engine::DownloadOptions options,
                                                                      fs::path data_folder, std::string version,
                                                                      CodeHost host, SymbolProgressCallback progress) {
    // Comes before any path or address is built from the version: "../x" stops here.
    if (!is_plain_version(version)) co_return std::unexpected("the version " + version + " can't name a folder");
    if (symbols_release_key().empty())
        co_return std::unexpected(InstallError{InstallError::NoKey{tools::ListKey::Release}}.text());
    const std::string address = symbols_asset_url(host, version);
    // Only tests that the address parses; the download below takes the text.
    if (auto url = engine::Url::parse(address); !url) co_return std::unexpected(url.error());
    const fs::path symbols = data_folder / "symbols";
    if (auto made = i18n::create_private_folders(symbols); !made)
        co_return std::unexpected("disk: " + made.error().code.message());
    const fs::path package = symbols / symbols_asset_name(version);

    auto proving = proven_digest(options, host, version);
    const auto digest = co_await std::move(proving);
    if (!digest) {
        if (refused(digest.error())) remove_package(package);
        co_return std::unexpected(digest.error().text());
    }
    tools::TransferProgress transfer;
    transfer.report = std::move(progress);
    auto downloading = tools::download_release_file(address, package, *digest, options, std::move(transfer));
    // Nothing is removed here: a part file left by a cut download is what the next try resumes
    // from.
    if (auto got = co_await std::move(downloading); !got) co_return std::unexpected(got.error().text());

    auto unpacked = unpack_symbols(package, symbols, version);
    // Runs on success and failure alike, so after a failed unpack the next try downloads the
    // package again.
    remove_package(package);
    if (!unpacked) co_return unpacked;
    // The other versions go only once this one's store stands: a failed
    // unpack leaves the symbols there were.
    std::error_code error;
    // is_directory gives false when the check itself fails, so in doubt nothing is pruned.
    if (!fs::is_directory(symbols / version, error)) co_return std::unexpected("the symbols of " + version + " are not in place");
    prune_other_versions(symbols, version);
    co_return unpacked;
}

}  // namespace harvel::app
