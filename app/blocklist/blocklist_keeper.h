#pragma once
// Keeps the peer blocklist current, asked at every torrents' tick while the
// setting is not empty: a list that is not fresh is fetched again by one
// job at a time. A failed or refused fetch would otherwise start again at
// the next tick, over and over for a list of maybe hundreds of MiB: after
// one, no attempt comes for an hour, the wait doubling up to a day; a
// changed address clears the wait.

#include <asio/any_io_executor.hpp>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/blocklist/blocklist_job.h"
#include "app/core/clock.h"
#include "app/tasks/result_slot.h"

namespace harvel::app {

inline constexpr std::chrono::seconds blocklist_first_wait{3600};
inline constexpr std::chrono::seconds blocklist_longest_wait{86'400};

// Unless a job runs (`busy` taken by one exchange, given back by the
// task), a task looks whether the list is stale and then runs the job,
// whose end goes into `ended`. Nothing for an address that does not parse.
void load_ip_blocklist(const asio::any_io_executor& runtime, const std::filesystem::path& torrents,
                       std::string_view source, const std::shared_ptr<std::atomic<bool>>& busy,
                       const std::shared_ptr<ResultSlot<BlocklistEnd>>& ended);

class BlocklistKeeper {
public:
    // `torrents`: none without a data folder.
    void tick(const asio::any_io_executor& runtime, const std::optional<std::filesystem::path>& torrents,
              std::string_view setting, Clock::Instant now);
    bool running() const { return busy_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ResultSlot<BlocklistEnd>> ended_ = ResultSlot<BlocklistEnd>::make_empty();
    std::string tried_;  // the address of the last job
    std::optional<Clock::Instant> not_before_;
    std::chrono::seconds wait_{0};
};

}  // namespace harvel::app
