/*
 * Both tasks probe a link with the request's address and headers, wait for the outcome and put
 * either a result or a failure in the caller's slot, which also wakes the window. They differ in
 * what they hand over: a summary, or the answer itself.
 */
#include "app/tasks/link_probe_tasks.h"

#include "app/helpers/link_check.h"

namespace harvel::app {

asio::awaitable<void> probe_task(engine::DownloadRequest request, engine::DownloadOptions options,
                                 std::shared_ptr<ResultSlot<ProbeOutcome>> slot, WakeFunction wake) {
    auto probe = engine::probe_link(std::move(request.url), std::move(request.headers), std::move(options),
                                    engine::CancellationToken{});
    auto outcome = co_await std::move(probe);
    // Returning on failure here is what lets the summary below be dereferenced without a check.
    if (!outcome) {
        slot->fill_and_wake(std::unexpected(probe_failure_of(outcome.error())), wake);
        co_return;
    }
    // Succeeded: the summary drops the open answer, closing its connection.
    slot->fill_and_wake(*engine::summarize_probe(std::move(outcome)), wake);
}

asio::awaitable<void> dialog_probe_task(engine::DownloadRequest request, engine::DownloadOptions options,
                                        std::shared_ptr<ResultSlot<DialogProbeOutcome>> slot,
                                        WakeFunction wake) {
    auto probe = engine::probe_link(std::move(request.url), std::move(request.headers), std::move(options),
                                    engine::CancellationToken{});
    auto outcome = co_await std::move(probe);
    // The answer is moved behind a shared pointer, so it lives until its last holder lets go.
    if (outcome)
        slot->fill_and_wake(std::make_shared<engine::LinkAnswer>(std::move(*outcome)), wake);
    else
        slot->fill_and_wake(std::unexpected(outcome.error().text()), wake);
}

}  // namespace harvel::app
