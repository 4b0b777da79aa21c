/*
 * Runs hashing and saving as one blocking job while the coroutine waits, and gives the info hash
 * only after the file is written.
 */
#include "torrent/create/torrent_file_job.h"

#include "engine/async/blocking_pool.h"
#include "i18n/atomic_save.h"

namespace harvel::torrent {

asio::awaitable<std::expected<std::string, MakeFailure>> create_torrent_file(std::filesystem::path path,
                                                                             std::filesystem::path output) {
    // The job owns both paths, moved in, so it refers to nothing in the coroutine's frame.
    auto job = [path = std::move(path), output = std::move(output)]() -> std::expected<std::string, MakeFailure> {
        auto made = make_torrent(path);
        if (!made) return std::unexpected(std::move(made.error()));
        if (auto saved = i18n::atomic_write(output, made->metainfo); !saved) {
            return std::unexpected(MakeFailure{saved.error().code.message(), std::nullopt});
        }
        return std::move(made->info_hash);
    };
    co_return co_await engine::run_blocking(std::move(job));
}

}  // namespace harvel::torrent
