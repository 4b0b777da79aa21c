/*
 * Downloads one release file through the engine, resuming where a matching sidecar allows it, and
 * accepts it only if its SHA-256 is the expected one. download_release_file starts the transfer,
 * guards it with StopUnlessEnded while waiting, then hashes the finished file itself. Both
 * checksum failures end in remove_all_of, so the next attempt starts from nothing.
 */
#include "tools/release_download.h"

#include <asio/this_coro.hpp>

#include "engine/download_to_file.h"
#include "engine/download_start.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Removal errors are ignored, since some of the three files may not exist; the caller gets
// BadChecksum either way.
InstallError remove_all_of(const fs::path& destination) {
    std::error_code ignored;
    for (const fs::path& file : {destination, engine::part_path(destination), engine::state_path(destination)})
        fs::remove(file, ignored);
    return InstallError{InstallError::BadChecksum{}};
}

engine::DownloadHandle start_or_resume(const asio::any_io_executor& runtime, const engine::Url& url,
                                       const fs::path& destination, const engine::DownloadOptions& options) {
    const fs::path sidecar = engine::state_path(destination);
    // A sidecar that does not load, records another address or cannot be resumed falls through to
    // a new download.
    if (auto state = engine::ResumeState::load(sidecar); state && state->url == url.text()) {
        if (auto resumed = engine::Download::resume(runtime, sidecar, {}, options)) return std::move(*resumed);
    }
    return engine::Download::start_to_file(runtime, url, destination, options);
}

// A wait given up (its task stopped, or the runtime torn down) stops the
// transfer too; the part file and sidecar stay for a later resume.
class StopUnlessEnded {
public:
    explicit StopUnlessEnded(engine::DownloadHandle handle) : handle_(std::move(handle)) {}
    // Not copyable, because a copy destroyed early would cancel a transfer still being waited for.
    StopUnlessEnded(const StopUnlessEnded&) = delete;
    StopUnlessEnded& operator=(const StopUnlessEnded&) = delete;
    ~StopUnlessEnded() {
        if (!ended_) engine::Download::cancel(handle_);
    }
    void ended() { ended_ = true; }

private:
    engine::DownloadHandle handle_;
    bool ended_ = false;
};

}  // namespace

std::optional<float> TransferProgress::fraction() const {
    const std::uint64_t size = total->load();
    // 0 stands for an unknown size, and returning here also avoids dividing by it. With 50 of 200
    // bytes the result is 0.25; nothing clamps it to 1.
    if (size == 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(done->load()) / static_cast<double>(size));
}

std::string release_file_name(std::string_view tool, const Sha256& expected, std::string_view ending) {
    return std::string(tool) + "-" + sha256_hex(expected).substr(0, 16) + std::string(ending);
}

// address is a view read when the coroutine runs, so its text must outlive the start of the wait;
// the other arguments are held by value.
asio::awaitable<std::expected<void, InstallError>> download_release_file(
    std::string_view address, fs::path destination, Sha256 expected, engine::DownloadOptions options,
    std::optional<TransferProgress> progress) {
    auto url = engine::Url::parse(address);
    if (!url) co_return std::unexpected(InstallError{InstallError::BadRelease{url.error()}});
    const std::string host = url->host();
    options.checksum = engine::Hash{engine::HashAlgo::Sha256, {expected.begin(), expected.end()}};

    const auto runtime = co_await asio::this_coro::executor;
    engine::DownloadHandle handle = start_or_resume(runtime, *url, destination, options);
    // The guard keeps its own handle, as the other one is moved into the wait below. If the frame
    // is destroyed during the co_await, its destructor cancels the transfer.
    StopUnlessEnded guard(handle);
    engine::Download::WaitCounters counters;
    if (progress) counters = {progress->done, progress->total, progress->report};
    auto waiting = engine::Download::wait(std::move(handle), counters);
    const engine::TaskResult result = co_await std::move(waiting);
    // Reached on success and failure alike: a result means there is nothing left to cancel.
    guard.ended();
    if (!result) {
        if (result.error().get<engine::DownloadError::ChecksumMismatch>()) co_return std::unexpected(remove_all_of(destination));
        co_return std::unexpected(InstallError{InstallError::Download{host, result.error()}});
    }
    // A file that cannot be read back is an Io error and stays on disk; only a wrong digest
    // removes it.
    const auto digest = sha256_file(destination);
    if (!digest) co_return std::unexpected(InstallError{InstallError::Io{digest.error()}});
    if (*digest != expected) co_return std::unexpected(remove_all_of(destination));
    co_return std::expected<void, InstallError>{};
}

}  // namespace harvel::tools
