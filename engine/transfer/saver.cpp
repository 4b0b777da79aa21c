// The transfer and the save loop raced over a two-slot channel; whichever
// ends first stops the other, and a last save follows either way.

#include "engine/transfer/saver.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "engine/async/cancellable_waits.h"
#include "engine/download.h"
#include "engine/request/download_context.h"
#include "engine/state/sidecar_paths.h"
#include "engine/transfer/state_writer.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

using TransferResult = std::expected<void, DownloadError>;

enum class Side { Transfer, Saver };

// Where the two sides of the race leave their ends.
struct Race {
    // Room for two ends, because each side sends once from its completion handler and try_send
    // does not wait. With one slot, a second end arriving before the first was received would be
    // dropped, and the second next_end would wait forever.
    explicit Race(const asio::any_io_executor& executor) : ended(executor, 2) {}

    asio::experimental::concurrent_channel<void(std::error_code, Side)> ended;
    std::optional<TransferResult> transfer;
    std::optional<DownloadError> saver_error;
    // A side that throws still hands its handler a default-made result, which for the transfer
    // reads as success. The exception pointers therefore have to be looked at before the results.
    std::exception_ptr transfer_failure;
    std::exception_ptr saver_failure;
};

asio::awaitable<Side> next_end(Race& race) {
    co_return co_await race.ended.async_receive(asio::use_awaitable);
}

}  // namespace

asio::awaitable<std::optional<DownloadError>> saver_loop(
    std::chrono::nanoseconds save_every, CancellationToken stop, DownloadContext& context,
    ResumeState& state, std::filesystem::path sidecar, SavePacing& pacing) {
    for (;;) {
        // The stop token is looked at during the sleep and not handed to write_state, so a save
        // already begun when it fires runs to its end. With save_every at 5 s and a save taking 2
        // s, saves start 7 s apart.
        if (!co_await cancellable_sleep(save_every, stop)) co_return std::nullopt;
        auto saved = co_await write_state(sidecar, context, state, pacing, false);
        if (!saved) co_return std::move(saved.error());
    }
}

asio::awaitable<std::expected<void, DownloadError>> run_with_saver(
    TransferTask transfer, std::shared_ptr<DownloadContext> context, ResumeState& state) {
    const std::filesystem::path sidecar = state_path(state.dest);
    // Lives in this coroutine's frame and goes to saver_loop by reference, as do the context and
    // state.
    SavePacing pacing = SavePacing::starting_now();

    // Awaited before anything is spawned: an awaitable does not run until then, so a failure here
    // drops the transfer unstarted.
    if (auto first = co_await write_state(sidecar, *context, state, pacing, true); !first)
        co_return first;

    auto executor = co_await asio::this_coro::executor;
    auto race = std::make_shared<Race>(executor);
    auto transfer_signal = std::make_shared<asio::cancellation_signal>();
    CancellationToken stop;

    asio::co_spawn(
        executor, std::move(transfer),
        asio::bind_cancellation_slot(transfer_signal->slot(),
                                     [race](std::exception_ptr failure, TransferResult result) {
                                         race->transfer_failure = failure;
                                         race->transfer = std::move(result);
                                         // Sent after the fields are filled, since the receiver
                                         // reads them as soon as it wakes.
                                         race->ended.try_send(std::error_code(), Side::Transfer);
                                     }));
    asio::co_spawn(executor,
                   saver_loop(context->options.save_every, stop, *context, state, sidecar, pacing),
                   [race](std::exception_ptr failure, std::optional<DownloadError> error) {
                       race->saver_failure = failure;
                       race->saver_error = std::move(error);
                       race->ended.try_send(std::error_code(), Side::Saver);
                   });

    TransferResult result;
    if (co_await next_end(*race) == Side::Transfer) {
        // A save in progress completes; what it reports now is dropped.
        stop.cancel();
        // Wait for the loop to end before going on: it still uses pacing and state, and the last
        // save below would otherwise overlap one in progress on the same sidecar.
        co_await next_end(*race);
        if (race->saver_failure) std::rethrow_exception(race->saver_failure);
        if (race->transfer_failure) std::rethrow_exception(race->transfer_failure);
        result = std::move(*race->transfer);
    } else {
        if (race->saver_failure) std::rethrow_exception(race->saver_failure);
        // The loop ends without an error only when its stop token fires, and on this branch nobody
        // has cancelled it.
        if (!race->saver_error) throw std::logic_error("the saver only stops when told to");
        // The transfer is abandoned: its workers stop, and what it answers
        // (an aborted wait may even throw) no longer matters.
        context->cancel.cancel();
        // The token tells the workers to stop; the signal also breaks off a wait the transfer
        // coroutine itself is in.
        transfer_signal->emit(asio::cancellation_type::terminal);
        co_await next_end(*race);
        result = std::unexpected(std::move(*race->saver_error));
    }

    // Returns before the last save, which would write the sidecar anew. A failed removal is
    // ignored.
    if (!result && result.error().is<DownloadError::NoRanges>()) {
        std::error_code ignored;
        std::filesystem::remove(sidecar, ignored);
        co_return result;
    }

    auto last = co_await write_state(sidecar, *context, state, pacing, true);
    if (!last) {
        // A complete file stays a success: the sidecar is about to go anyway.
        if (result) {
            context->shared->log_line(i18n::format_named(
                i18n::tr("Could not save the resume state after the transfer: {error}"), {{"error", last.error().text()}}));
            co_return result;
        }
        // When the transfer failed too, the save's error replaces the transfer's.
        co_return last;
    }
    co_return result;
}

}  // namespace harvel::engine
