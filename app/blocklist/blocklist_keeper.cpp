/*
 * Fetches the list with one job at a time and spaces out the attempts after a failure. `tick`
 * first takes the last job's end and sets or clears the wait, then calls `load_ip_blocklist`,
 * which spawns `blocklist_task`. The task answers through the `busy` flag and the `ended` slot,
 * both held by shared pointers, so they stay valid even if the keeper goes first.
 */
#include "app/blocklist/blocklist_keeper.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <algorithm>

#include "app/blocklist/blocklist_files.h"
#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "model/network/shared_network.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

asio::awaitable<void> blocklist_task(fs::path torrents, engine::Url url, std::string source,
                                     std::shared_ptr<std::atomic<bool>> busy,
                                     std::shared_ptr<ResultSlot<BlocklistEnd>> ended) {
    // Given back however the job ends, a throw included.
    struct Release {
        std::shared_ptr<std::atomic<bool>> busy;
        ~Release() { busy->store(false); }
    } release{busy};
    // The files are read here, on the runtime: the tick never waits for the disk.
    if (blocklist_is_fresh(torrents, source)) co_return;
    // A list that is still fresh has returned above without filling `ended`, so it neither sets
    // nor clears the keeper's wait.
    BlocklistEnd end = BlocklistEnd::Failed;
    try {
        end = co_await run_blocklist_job(std::move(torrents), std::move(url), std::move(source),
                                         model::net_config_snapshot());
    } catch (...) {
        end = BlocklistEnd::Failed;
    }
    ended->fill(end);
}

}  // namespace

void load_ip_blocklist(const asio::any_io_executor& runtime, const fs::path& torrents, std::string_view source,
                       const std::shared_ptr<std::atomic<bool>>& busy,
                       const std::shared_ptr<ResultSlot<BlocklistEnd>>& ended) {
    source = engine::trim_white_space(source);
    auto url = engine::Url::parse(source);
    if (source.empty() || !url) return;
    // One exchange tests and takes the flag, so two callers cannot both pass. It comes after the
    // address checks, because a return between it and the spawn would leave the flag set with no
    // task to give it back.
    if (busy->exchange(true)) return;
    asio::co_spawn(runtime, blocklist_task(torrents, std::move(*url), std::string(source), busy, ended),
                   asio::detached);
}

void BlocklistKeeper::tick(const asio::any_io_executor& runtime, const std::optional<fs::path>& torrents,
                           std::string_view setting, Clock::Instant now) {
    const std::string_view source = engine::trim_white_space(setting);
    if (const auto end = ended_->take()) {
        if (*end == BlocklistEnd::Kept) {
            wait_ = std::chrono::seconds{0};
            not_before_.reset();
        } else {
            // Failures in a row wait 1, 2, 4, 8, 16 and then 24 hours: 57,600 s doubled is 115,200
            // s, cut to 86,400 s.
            wait_ = wait_.count() == 0 ? blocklist_first_wait : std::min(wait_ * 2, blocklist_longest_wait);
            not_before_ = now + wait_;
        }
    }
    // Done after the end was taken, so a failure of the former address does not delay the new one.
    if (source != tried_) {
        wait_ = std::chrono::seconds{0};
        not_before_.reset();
    }
    if (!torrents || source.empty() || running()) return;
    if (not_before_ && now < *not_before_) return;
    tried_ = std::string(source);
    load_ip_blocklist(runtime, *torrents, source, busy_, ended_);
}

}  // namespace harvel::app
