// The pool of a segmented transfer's connections.
#include "engine/transfer/worker_pool.h"

#include <algorithm>
#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <deque>
#include <stdexcept>
#include <string>

#include "engine/async/cancellable_waits.h"
#include "engine/transfer/engine_log.h"
#include "engine/web/host_table.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::engine {
namespace {

// No more connections than 64 KiB pieces: a smaller share of a file is not
// worth a connection of its own.
constexpr std::uint64_t piece_bytes = 65'536;

// How one task ended. `panic` holds an exception that escaped the coroutine, and `result` counts
// only when it is null, so run looks at `panic` first.
struct Ended {
    std::exception_ptr panic;
    PoolResult result;
};

// The running supervision tasks. Every member is touched only on the pool's
// strand; a task's end wakes the pool through the timer.
struct JoinSet {
    explicit JoinSet(const asio::any_io_executor& executor) : timer(executor) {}
    asio::steady_timer timer;
    std::deque<Ended> ended;
    std::size_t running = 0;
    // The range watch holds the download's context (and with it the part
    // file) until it sees the end: the pool waits for it as for a worker.
    bool watching = false;
    bool ranges_confirmed = false;

    // Cancelling ends a wait in progress but leaves no trace when nobody is waiting, so the event
    // must be stored in the set before this call.
    void wake() { timer.cancel(); }
};

asio::awaitable<void> wait_for_event(JoinSet& set) {
    // An end that came while the pool was busy has already used up its wake; without this test the
    // pool would sleep although there is something to collect.
    if (!set.ended.empty()) co_return;
    // The timer never runs out by itself. A wake ends the wait with an error code, which
    // redirect_error puts in `ignored` instead of throwing.
    set.timer.expires_at(asio::steady_timer::time_point::max());
    std::error_code ignored;
    auto wait = set.timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    co_await std::move(wait);
}

// Waits for each remaining task and drops its result.
asio::awaitable<void> drain_join_set(JoinSet& set) {
    // The range watch leaves no entry in `ended`, so it needs its own condition. The caller
    // cancels first, or this would last until the tasks end by themselves.
    while (set.running > 0 || set.watching) {
        co_await wait_for_event(set);
        while (!set.ended.empty()) {
            set.ended.pop_front();
            --set.running;
        }
    }
}

// Wakes the pool once a worker proved range support, so the other
// connections may start.
asio::awaitable<void> await_ranges(std::shared_ptr<DownloadContext> context,
                                   std::shared_ptr<JoinSet> set) {
    for (;;) {
        // Armed before the flag is read, so a confirmation arriving between the read and the sleep
        // is not missed.
        const auto armed = context->range_wake.arm();
        if (context->range_support.load() == RangeSupport::Confirmed) {
            set->ranges_confirmed = true;
            set->wake();
            co_return;
        }
        // The second-long sleep is a backstop; a 206 wakes it at once.
        auto sleep = context->range_wake.sleep_or_woken(armed, std::chrono::seconds(1));
        const auto woke = co_await or_cancel(std::move(sleep), context->cancel);
        if (!woke) co_return;
    }
}

// run starts workers, sleeps until an event, collects the ended ones and decides; each of its ways
// out passes through finish, so no task is left behind. `spawned_` counts all workers ever started
// and `running` those not yet collected. The JoinSet is shared with the completion handlers, which
// therefore never depend on the Pool itself.
class Pool {
public:
    Pool(std::shared_ptr<DownloadContext> context, asio::any_io_executor executor)
        : context_(std::move(context)),
          executor_(std::move(executor)),
          set_(std::make_shared<JoinSet>(executor_)) {}

    void spawn(std::unique_ptr<ResponseBody> held_answer = nullptr) {
        // Ids rise from 0 and are not reused, so a replacement worker gets a new number.
        const WorkerId worker = spawned_++;
        // Counted before the task is launched, because its end is subtracted when the pool
        // collects it.
        ++set_->running;
        auto task = supervise_worker(context_, worker, std::move(held_answer));
        auto on_end = [set = set_](std::exception_ptr panic, PoolResult result) {
            set->ended.push_back(Ended{panic, std::move(result)});
            set->wake();
        };
        // The handler is bound to the pool's own executor, which lets it change the set without a
        // lock.
        asio::co_spawn(executor_, std::move(task), asio::bind_executor(executor_, on_end));
    }

    asio::awaitable<PoolResult> run(std::unique_ptr<ResponseBody> first_answer) {
        LockedPlanner& planner = context_->shared->planner;
        if (first_answer) {
            (void)planner.assign_first();
            spawn(std::move(first_answer));
        }
        const std::uint32_t target = connection_target(cap(), planner.planned_total());
        bool single = context_->single;
        if (engine_debug_on()) {
            engine_log()->debug("download {}: {} bytes from {} over up to {} connection(s){}",
                                context_->shared->id, planner.planned_total(),
                                current_request_copy(*context_).final_url.without_password().text(),
                                target, single ? ", one until ranges are proven" : "");
        }
        if (single) {
            auto watch = await_ranges(context_, set_);
            // Set before the launch, since the handler clears it. The other way round, a watch
            // that ended early would leave the flag up and the final drain waiting forever.
            set_->watching = true;
            auto on_end = [set = set_](std::exception_ptr) {
                set->watching = false;
                set->wake();
            };
            asio::co_spawn(executor_, std::move(watch), asio::bind_executor(executor_, on_end));
        }
        // The count includes a worker already started for the first answer: with a target of 8,
        // seven more follow, and in single mode none.
        spawn_up_to(single ? 1 : target);

        std::optional<DownloadError> kept_error;
        for (;;) {
            co_await wait_for_event(*set_);
            if (single && set_->ranges_confirmed) {
                // Cleared so that the remaining connections are started only once.
                single = false;
                spawn_up_to(target);
            }
            while (!set_->ended.empty()) {
                // Taken out of the queue before anything is awaited, as finish empties the same
                // queue and would drop this result.
                Ended ended = std::move(set_->ended.front());
                set_->ended.pop_front();
                --set_->running;
                if (ended.panic) {
                    co_await finish();
                    throw std::logic_error("worker panicked");
                }
                // Success means the worker found nothing more to do, not that the file is
                // complete.
                if (ended.result) continue;
                if (is_fatal(ended.result.error())) {
                    co_await finish();
                    co_return std::unexpected(std::move(ended.result.error()));
                }
                // A non-fatal error is only remembered, the latest one replacing an earlier one,
                // because the workers still running may finish the file without this connection.
                kept_error = std::move(ended.result.error());
            }
            // Tested before the kept error, so a complete file counts as success even if some
            // connection gave up on the way.
            if (planner.all_written()) {
                co_await finish();
                co_return PoolResult{};
            }
            if (set_->running > 0) continue;
            if (kept_error) {
                co_await finish();
                co_return std::unexpected(std::move(*kept_error));
            }
            // Nothing runs, nothing failed and bytes are still missing: one new worker takes up
            // the rest.
            spawn();
        }
    }

private:
    // A learned limit can only lower the configured count: 8 with a learned 3 gives 3, while a
    // learned 12 leaves 8. The log line appears only when the limit lowers it.
    std::uint32_t cap() const {
        std::uint32_t cap = context_->options.connection_count();
        const auto& table = context_->options.host_table;
        if (!table) return cap;
        const std::string host = current_request_copy(*context_).final_url.host();
        const std::optional<std::uint32_t> learned = table->lookup(host);
        if (learned && *learned < cap) {
            context_->shared->log_line(
                i18n::format_named(i18n::tr("{host} allows {limit} connection(s) (learned)"),
                                   {{"host", host}, {"limit", i18n::format_integer(*learned)}}));
            cap = *learned;
        }
        return cap;
    }

    void spawn_up_to(std::uint32_t count) {
        while (spawned_ < count) spawn();
    }

    // Cancels the download's token even after success, because the range watch and idle workers
    // would otherwise keep the drain waiting. The decision to end must be made before this call.
    asio::awaitable<void> finish() {
        context_->cancel.cancel();
        co_await drain_join_set(*set_);
    }

    std::shared_ptr<DownloadContext> context_;
    asio::any_io_executor executor_;
    std::shared_ptr<JoinSet> set_;
    std::uint32_t spawned_ = 0;
};

}  // namespace

// The errors that end the whole download: a worker does not retry them, and the pool stops the
// other connections as soon as it collects one. Whatever is not listed costs at most the
// connection it happened on, unless no other is left to finish the work.
bool is_fatal(const DownloadError& error) {
    using E = DownloadError;
    return error.is<E::FileChanged>() || error.is<E::NoRanges>() || error.is<E::CannotResume>() ||
           error.is<E::Disk>() || error.is<E::NoSpace>() || error.is<E::DiskFull>() ||
           error.is<E::TooBig>() || error.is<E::Cancelled>() || error.is<E::Route>() ||
           error.is<E::AlreadyDownloading>() || error.is<E::FolderUnavailable>() ||
           error.is<E::DriveGone>() || error.is<E::PathTooLong>() ||
           error.is<E::ChecksumMismatch>() || error.is<E::NoRoots>() ||
           error.is<E::Certificate>();
}

std::uint32_t connection_target(std::uint32_t cap, std::uint64_t planned_total) {
    // Rounds up: 200,000 bytes make 4 pieces, so a cap of 8 gives 4 connections. No bytes make 0
    // pieces, which the lower bound raises to 1.
    const std::uint64_t pieces = (planned_total + piece_bytes - 1) / piece_bytes;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(cap, pieces)));
}

asio::awaitable<PoolResult> run_workers(std::shared_ptr<DownloadContext> context,
                                        std::unique_ptr<ResponseBody> first_answer) {
    // The workers and their handlers run on the caller's executor. It must not run two of them at
    // once, as the JoinSet has no lock.
    auto executor = co_await asio::this_coro::executor;
    // The pool lives in this coroutine's frame, so it stays valid for as long as run is suspended.
    Pool pool(std::move(context), executor);
    PoolResult result = co_await pool.run(std::move(first_answer));
    co_return result;
}

}  // namespace harvel::engine
