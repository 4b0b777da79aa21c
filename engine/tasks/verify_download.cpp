// The process's two hashing turns, never destroyed, and the hash run on the
// blocking pool with its progress counted into the shared state.

#include "engine/tasks/verify_download.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/async/blocking_pool.h"
#include "engine/state/sidecar_paths.h"
#include "engine/verify/hash_file.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

// Two whole-file reads at a time keep a disk busy without letting a queue
// of finished downloads thrash it.
constexpr std::size_t turns = 2;

// Owns what it reads, so it may run on after the task is gone.
struct HashJob {
    std::filesystem::path part;
    Hash expected;
    std::shared_ptr<DownloadShared> shared;

    std::expected<bool, std::error_code> operator()() const {
        return file_matches(part, expected, shared->verified);
    }
};

}  // namespace

AsyncSemaphore& verification_turns() {
    // Never destroyed: a permit may be given back by a task still running
    // while the process exits.
    static AsyncSemaphore* const semaphore = new AsyncSemaphore(turns);
    return *semaphore;
}

asio::awaitable<VerifyResult> verify_download(std::filesystem::path destination,
                                              std::optional<Hash> checksum,
                                              std::shared_ptr<DownloadShared> shared) {
    auto verifying = verify_file(part_path(destination), std::move(checksum), std::move(shared));
    co_return co_await std::move(verifying);
}

asio::awaitable<VerifyResult> verify_file(std::filesystem::path file, std::optional<Hash> checksum,
                                          std::shared_ptr<DownloadShared> shared) {
    shared->finish_all_connections();
    if (!checksum) co_return VerifyResult{};
    shared->set_status(DownloadStatus::Verifying);

    auto waiting = verification_turns().acquire();
    const AsyncSemaphore::Permit turn = co_await std::move(waiting);
    shared->verified.store(0);
    const HashAlgo algo = checksum->algo;
    HashJob job{file, std::move(*checksum), shared};
    std::expected<bool, std::error_code> matched;
    try {
        auto hashing = run_blocking(std::move(job));
        matched = co_await std::move(hashing);
    } catch (...) {
        throw std::runtime_error("verifier panicked");
    }
    if (!matched) co_return std::unexpected(DownloadError::from_io(matched.error(), file));
    if (!*matched)
        co_return std::unexpected(DownloadError(DownloadError::ChecksumMismatch{label(algo)}));
    shared->log_line(i18n::format_named(i18n::tr("Checksum verified ({algorithm})"), {{"algorithm", std::string(label(algo))}}));
    co_return VerifyResult{};
}

}  // namespace harvel::engine
