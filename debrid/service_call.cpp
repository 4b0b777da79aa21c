// Pacing, then one exchange under a watchdog on the context's clock: the
// request's own token is fired by the caller's stop or by the time limit,
// and either ends the transfer at once. The client's own error text is
// dropped: it may name the address.

#include "debrid/service_call.h"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <charconv>
#include <utility>

#include "debrid/clock_wait.h"
#include "i18n/text_pieces.h"

namespace harvel::debrid {

namespace {

using engine::CancellationToken;

DebridError service_down() { return error_of(ErrorKind::ServiceDown); }

// A service that answers more than any answer of its holds is not down:
// the user is told what happened.
DebridError answer_too_large() {
    return other_error(fmt::format("the service's answer is larger than {} MB, more than Harvel reads",
                                   answer_size_limit / (1024 * 1024)));
}

DebridError paused_for(std::chrono::nanoseconds left) {
    DebridError error = error_of(ErrorKind::TooManyRequests);
    error.wait = left;
    return error;
}

// Fires `request` once the deadline passes, unless `done` fires first.
asio::awaitable<void> watchdog(std::shared_ptr<engine::JobClock> clock, Instant deadline,
                               CancellationToken done, CancellationToken request) {
    auto waiting = wait_until_or_stop(*clock, deadline, done);
    if (co_await std::move(waiting)) request.cancel();
}

// Made outside the coroutine: g++ 12 mishandles lambdas written in one.
std::function<void()> canceller(CancellationToken token) {
    return [token] { token.cancel(); };
}

// Ends the watchdog however the exchange ends.
struct Finished {
    CancellationToken done;
    ~Finished() { done.cancel(); }
};

// Waits for the kind's turn; an error when paused or stopped.
asio::awaitable<std::optional<DebridError>> take_turn(ServiceContext& context, ServiceKind kind,
                                                      CancellationToken stop) {
    for (;;) {
        if (stop.is_cancelled()) co_return service_down();
        const Admission admission = context.admit(kind);
        if (admission.verdict == Admission::Verdict::Go) co_return std::nullopt;
        if (admission.verdict == Admission::Verdict::Paused) co_return paused_for(admission.wait);
        auto waiting = wait_or_cancel(*context.clock(), admission.wait, stop);
        co_await std::move(waiting);
    }
}

asio::awaitable<CallResult> exchange(engine::Request request, ServiceContext& context,
                                     CancellationToken token) {
    engine::PlainClient client = context.client();
    auto sending = client.send_once(std::move(request), token);
    auto sent = co_await std::move(sending);
    if (!sent) co_return std::unexpected(service_down());
    ServiceAnswer answer;
    answer.status = sent->head.status;
    answer.retry_after = read_retry_after(sent->head.headers.first("Retry-After"));
    for (;;) {
        auto reading = sent->body.next_chunk(token);
        engine::ChunkResult chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(service_down());
        if (!*chunk) break;
        if (answer.body.size() + (*chunk)->size() > answer_size_limit) {
            sent->body.cancel();
            co_return std::unexpected(answer_too_large());
        }
        answer.body.append((*chunk)->begin(), (*chunk)->end());
    }
    co_return answer;
}

}  // namespace

RetryWait ServiceAnswer::wait() const {
    if (!retry_after) return std::nullopt;
    const auto bound = static_cast<std::uint64_t>(longest_pause.count());
    return std::chrono::seconds(static_cast<std::int64_t>(std::min(*retry_after, bound)));
}

std::optional<std::uint64_t> read_retry_after(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    std::string_view text = i18n::trim_unicode_space(*value);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return seconds;
}

asio::awaitable<CallResult> service_call(engine::Request request, std::shared_ptr<ServiceContext> context,
                                         ServiceKind kind, CancellationToken stop,
                                         std::chrono::seconds time_limit) {
    auto turning = take_turn(*context, kind, stop);
    if (auto refused = co_await std::move(turning)) co_return std::unexpected(std::move(*refused));

    CancellationToken token;
    const engine::CancelHook hook(stop, canceller(token));
    const Finished finished;
    asio::co_spawn(co_await asio::this_coro::executor,
                   watchdog(context->clock(), context->clock()->now() + time_limit, finished.done, token),
                   asio::detached);
    auto exchanging = exchange(std::move(request), *context, token);
    CallResult result = co_await std::move(exchanging);
    if (result && result->status == 429) note_rate_limit(*context, kind, too_many_requests(result->wait()));
    co_return result;
}

}  // namespace harvel::debrid
