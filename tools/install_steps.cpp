/*
 * Carries out the steps of an install that reach the network or wait: finding the release, getting
 * a signed checksum, taking the folder's lock and downloading the program. Each step hands its
 * first failure up as an `InstallError` and goes no further. The client made for the release
 * request travels with the release, so the checksum list is fetched through the same one. The
 * checksum from that list is what the download is then held against.
 */
#include "tools/install_steps.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>

#include "tools/checksum_list.h"
#include "tools/release_addresses.h"
#include "tools/signed_lists.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// How often a waiting install looks at the lock again: installs last
// seconds, so a tenth of one is never noticed.
constexpr std::chrono::milliseconds lock_poll{100};

std::expected<std::string, InstallError> take_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Opening a stream need not set `errno`, and a code of 0 would read as success, so a zero is
    // replaced by "no such file".
    if (!in.is_open()) return install_io_error({errno != 0 ? errno : ENOENT, std::generic_category()});
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return install_io_error({EIO, std::generic_category()});
    // Closed before the removal, as some systems do not delete a file that is open.
    in.close();
    std::error_code ignored;
    // The bytes are already in memory, so a file that can't be removed does not fail the install.
    fs::remove(file, ignored);
    return bytes;
}

}  // namespace

std::unexpected<InstallError> install_missing(InstallError::Missing::Part part, std::string name) {
    // `system` stays empty: it belongs to a missing build, which this helper has no parameter for.
    return std::unexpected(InstallError{InstallError::Missing{part, std::move(name), {}}});
}

std::unexpected<InstallError> install_io_error(std::error_code code) {
    return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(code)}});
}

// The parameters are taken by value because the coroutine is suspended during its requests, when a
// caller's temporaries may be gone.
asio::awaitable<std::expected<ReleaseAnswer, InstallError>> fetch_release_answer(engine::DownloadOptions options,
                                                                               std::string configured) {
    const auto address = release_address(configured, test_release_address());
    if (!address) co_return std::unexpected(address.error());
    // `options` is passed on without a move, as the fetch below needs it again.
    auto client = co_await tool_client(options, *address);
    if (!client) co_return std::unexpected(client.error());
    auto answer = co_await fetch_bytes(options, *client, *address);
    if (!answer) co_return std::unexpected(answer.error());
    co_return ReleaseAnswer{std::move(*client), std::move(*answer)};
}

asio::awaitable<std::expected<FetchedRelease, InstallError>> fetch_latest_release(engine::DownloadOptions options,
                                                                                std::string configured) {
    auto answer = co_await fetch_release_answer(std::move(options), std::move(configured));
    if (!answer) co_return std::unexpected(answer.error());
    auto release = read_release(answer->body);
    if (!release) co_return std::unexpected(InstallError{InstallError::BadRelease{release.error()}});
    co_return FetchedRelease{std::move(answer->client), std::move(*release)};
}

// `fetched` is a reference, so the caller has to keep the release alive until this coroutine has
// finished.
asio::awaitable<std::expected<Sha256, InstallError>> signed_checksum(engine::DownloadOptions options,
                                                                   const FetchedRelease& fetched, SignedList names,
                                                                   std::string asset) {
    const auto list_address = asset_url(fetched.release, names.list);
    if (!list_address) co_return std::unexpected(list_address.error());
    // Both addresses are looked up before anything is fetched, so a release without its signature
    // file fails with no request for the list.
    const auto signature_address = asset_url(fetched.release, names.signature);
    if (!signature_address) co_return std::unexpected(signature_address.error());
    const auto list = co_await fetch_signed_list(std::move(options), fetched.client, *list_address,
                                                 *signature_address, std::move(names.check));
    if (!list) co_return std::unexpected(list.error());
    const auto expected = checksum_for(*list, asset);
    // The list was accepted but does not name this asset, which is reported as a missing line, not
    // as a bad checksum.
    if (!expected) co_return install_missing(InstallError::Missing::Part::checksum, asset);
    co_return *expected;
}

asio::awaitable<std::expected<ToolFolderLock, InstallError>> await_tool_folder_lock(fs::path folder) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        auto taken = ToolFolderLock::try_take(folder);
        if (!taken) co_return std::unexpected(taken.error());
        // The outer layer is the error and the inner one the lock: an empty inner value means that
        // the folder is still held, and the loop goes round again.
        if (*taken) co_return std::move(**taken);
        timer.expires_after(lock_poll);
        // Suspends the coroutine instead of blocking the thread, so other work on the executor
        // goes on during the wait.
        co_await timer.async_wait(asio::use_awaitable);
    }
}

asio::awaitable<std::expected<std::string, InstallError>> download_release_bytes(
    std::string address, fs::path destination, Sha256 expected, engine::DownloadOptions options,
    std::optional<TransferProgress> progress) {
    // `destination` is passed without a move, as it is read back below. A failed download returns
    // before `take_file`, so this function removes nothing in that case.
    if (auto got = co_await download_release_file(address, destination, expected, std::move(options),
                                                  std::move(progress));
        !got)
        co_return std::unexpected(got.error());
    auto bytes = take_file(destination);
    if (!bytes) co_return std::unexpected(bytes.error());
    // The engine and the download checked the file; this checks the very
    // bytes that are placed.
    if (sha256_bytes(*bytes) != expected) co_return std::unexpected(InstallError{InstallError::BadChecksum{}});
    co_return std::move(*bytes);
}

}  // namespace harvel::tools
