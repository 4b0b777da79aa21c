// AllDebrid's unlock: a link at once, or a delayed link asked again every
// quarter of the time it says is left (5 s at the least) until it is
// ready, gone, or 600 s have passed.

#include <algorithm>
#include <string>

#include "debrid/services/alldebrid/module.h"
#include "debrid/clock_wait.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "debrid/unlock_steps.h"

namespace harvel::debrid {

namespace {

// Turns a link into a direct URL in one or two phases. The first request yields either the link
// itself or a delayed id, and in the second case unlock polls that id until the answer is final or
// time runs out. Both kinds of request share one authenticated POST. Both successful ends share
// one builder, which takes size and name from the first answer even when the URL comes from a
// later poll.
inline constexpr std::chrono::seconds delayed_deadline{600};
inline constexpr std::chrono::seconds shortest_delayed_wait{5};

// The coroutine body starts only when awaited, after the statement that made the call has ended.
// So `call` and the text behind `path` must outlive that statement; `pairs` is taken by value and
// may be a temporary.
template <class T>
asio::awaitable<Outcome<T>> alldebrid_post(const UnlockCall& call, std::string_view path, FormPairs pairs) {
    const auto& context = call.client->context();
    engine::Request request = post_form(service_url(context->endpoints().alldebrid, path), pairs);
    bearer_auth(request, call.token);
    auto calling =
        checked_call(std::move(request), context, ServiceKind::AllDebrid, &alldebrid::alldebrid_answer_check<T>, call.stop);
    co_return co_await std::move(calling);
}

UnlockOutcome unlocked(const alldebrid::Unlock& first, std::string_view link) {
    auto url = direct_url(link, no_file_text);
    if (!url) return std::unexpected(std::move(url.error()));
    return std::optional<UnlockedLink>(UnlockedLink{.size = positive_size(first.filesize),
                                                    .headers = {},
                                                    .url = *std::move(url),
                                                    .file_name = given_name(first.filename),
                                                    .max_connections = {}});
}

}  // namespace

asio::awaitable<UnlockOutcome> AllDebridModule::unlock(UnlockCall call) const {
    auto asking = alldebrid_post<alldebrid::Unlock>(call, "v4/link/unlock", {{"link", call.link}});
    Outcome<alldebrid::Unlock> first = co_await std::move(asking);
    if (!first) co_return none_or(std::move(first.error()));
    if (!first->delayed) co_return unlocked(*first, first->link);

    engine::JobClock& clock = *call.client->context()->clock();
    // Fixed once before the loop, so the limit covers all polls together.
    const Instant deadline = clock.now() + delayed_deadline;
    for (;;) {
        auto polling =
            alldebrid_post<alldebrid::Delayed>(call, "v4/link/delayed", {{"id", std::to_string(*first->delayed)}});
        Outcome<alldebrid::Delayed> delayed = co_await std::move(polling);
        if (!delayed) co_return none_or(std::move(delayed.error()));
        // A ready answer without a link goes on as empty text, which leaves the verdict to
        // direct_url.
        if (delayed->status == 2) co_return unlocked(*first, delayed->link.value_or(""));
        if (delayed->status == 3) co_return fail(ErrorKind::FileUnavailable);
        // Tested after the status, so a link found ready past the deadline is still returned.
        if (clock.now() >= deadline) co_return fail(ErrorKind::ServiceDown);
        const std::int64_t left = std::max<std::int64_t>(delayed->time_left, 0);
        call.progress("AllDebrid is preparing the link (about " + std::to_string(left) + " s)", std::nullopt);
        // Whole-second division: 100 s left waits 25 s, while 19 s gives 4 and is raised to 5.
        const auto wait = std::max(std::chrono::seconds(left / 4), shortest_delayed_wait);
        auto waiting = wait_or_cancel(clock, wait, call.stop);
        if (!co_await std::move(waiting)) co_return fail(cancelled_error());
    }
}

}  // namespace harvel::debrid
