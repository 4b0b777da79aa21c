/*
 * Runs the browser sign-in as one coroutine: it gets a code and page from the service, publishes
 * them for the window, then polls until a credential, an error, the deadline or a stop ends the
 * loop. The context used for polling is handed on with the credential, so the account check that
 * follows uses the same one. Both the code's life and the pace between polls are measured on the
 * job's own clock.
 */
#include "app/accounts/device_job.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/accounts/account_texts.h"
#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "debrid/clock_wait.h"
#include "debrid/device_sign_in.h"
#include "debrid/sign_in_link.h"
#include "i18n/tr.h"

namespace harvel::app::accounts {

namespace {

// Looked up at each sign-in, so a lab can set it while the program runs.
bool lab_run() { return std::getenv(lab_variable) != nullptr; }

// The test subtracts from the maximum because adding first could overflow. With a maximum of 100
// and a life of 30, a clock at 80 is past 70, so the deadline is 100; at 60 it is 90.
engine::JobClock::time_point deadline_after(const engine::JobClock& clock,
                                            std::chrono::seconds expires) {
    const auto now = clock.now();
    // A clock near its end takes the farthest deadline it can hold.
    if (now > engine::JobClock::time_point::max() - expires)
        return engine::JobClock::time_point::max();
    return now + expires;
}

}  // namespace

asio::awaitable<StepResult> debrid_sign_in_job(SignInJob job, ServiceKind kind, WakeFunction wake) {
    auto creating = new_service_context(job.setup());
    auto context = co_await std::move(creating);
    if (!context) co_return std::unexpected(std::move(context.error()));

    auto starting = debrid::start_device_sign_in(*context, kind);
    debrid::Outcome<debrid::DeviceSignIn> started = co_await std::move(starting);
    if (!started) co_return std::unexpected(account_error_text(kind, started.error()));
    // The page is checked before it is published or opened, so an address that fails the check
    // reaches neither the window nor the browser.
    if (auto page = debrid::check_sign_in_link(kind, started->page); !page)
        co_return std::unexpected(account_error_text(kind, page.error()));

    engine::JobClock& clock = *job.setup().clock;
    // The life of the code is counted from when the service's answer has arrived, not from when it
    // was asked for.
    const auto deadline = deadline_after(clock, started->expires);
    publish_job_result(job, WaitingForUser{started->code, started->page, deadline}, wake);
    if (!lab_run()) launch::open_stored_address(started->page);

    const engine::CancellationToken stop = job.stop_token();
    for (;;) {
        // The empty text is what the final state turns into Idle, so a stopped sign-in shows no
        // error.
        if (job.stop_requested()) co_return std::unexpected(std::string());
        const auto now = clock.now();
        if (now >= deadline) co_return std::unexpected(i18n::tr("the code expired: sign in again"));
        // The service names the pace; the code's end bounds it, and the
        // window's Cancel ends it at once.
        const std::chrono::nanoseconds pace = std::min<std::chrono::nanoseconds>(started->interval, deadline - now);
        // With an interval of 5 seconds and 3 left, the wait is 3 seconds, and the check after it
        // ends the sign-in without another poll.
        auto waiting = debrid::wait_or_cancel(clock, pace, stop);
        if (!co_await std::move(waiting)) co_return std::unexpected(std::string());
        // Time has passed since the check above, so the deadline is looked at again before a
        // request goes out.
        if (clock.now() >= deadline)
            co_return std::unexpected(i18n::tr("the code expired: sign in again"));
        auto polling = debrid::poll_device_sign_in(*context, started->poll);
        debrid::Outcome<std::optional<model::Credential>> polled = co_await std::move(polling);
        if (!polled) co_return std::unexpected(account_error_text(kind, polled.error()));
        // An empty optional means there is no credential yet, and the loop goes round again.
        if (*polled) co_return ContextAndCredential{*context, **std::move(polled)};
    }
}

}  // namespace harvel::app::accounts
