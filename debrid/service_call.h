#pragma once
// The one road of a request to a service: paced within the service's
// budget per minute, refused at once while the service is paused, sent
// once (no redirect followed, so a token or a form never reaches another
// host), bounded in time and in body size, and answered as status, body
// and Retry-After. Nothing here is logged: the request's address, query,
// body and headers may hold secrets.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "debrid/context.h"
#include "debrid/outcome.h"
#include "debrid/services.h"
#include "engine/async/cancellation.h"

namespace harvel::debrid {

struct ServiceAnswer {
    std::string body;
    std::uint16_t status = 0;
    // Whole seconds of a Retry-After that is a decimal number.
    std::optional<std::uint64_t> retry_after;

    // The wait as the answer checks take it, at most an hour.
    RetryWait wait() const;
};

// How long one request may take in all, its body included.
inline constexpr std::chrono::seconds request_time_limit{60};
inline constexpr std::chrono::seconds host_list_time_limit{120};
// A body past this is no answer of a service.
inline constexpr std::size_t answer_size_limit = 16 * 1024 * 1024;

// Trimmed, an optional "+", decimal digits fitting 64 bits; anything else
// (an HTTP date) is no wait.
std::optional<std::uint64_t> read_retry_after(std::optional<std::string_view> value);

using CallResult = std::expected<ServiceAnswer, DebridError>;

// `stop` ends the request (and its pacing wait) at once: ServiceDown.
asio::awaitable<CallResult> service_call(engine::Request request, std::shared_ptr<ServiceContext> context,
                                         ServiceKind kind, engine::CancellationToken stop = {},
                                         std::chrono::seconds time_limit = request_time_limit);

// A service's answer frame read: the wanted value out of the status, the
// body and the wait, or the failure the frame names.
template <class T>
using FrameReader = Outcome<T> (*)(std::uint16_t status, std::string_view body, RetryWait wait);

// service_call, then the service's frame reader on its answer. A service
// that paces on its answers' words is paused by a too-many-requests
// failure the reader names, not only by a 429.
template <class T>
asio::awaitable<Outcome<T>> checked_call(engine::Request request, std::shared_ptr<ServiceContext> context,
                                         ServiceKind kind, FrameReader<T> read, engine::CancellationToken stop = {},
                                         std::chrono::seconds time_limit = request_time_limit) {
    auto calling = service_call(std::move(request), context, kind, std::move(stop), time_limit);
    CallResult answer = co_await std::move(calling);
    if (!answer) co_return fail(std::move(answer.error()));
    Outcome<T> checked = read(answer->status, answer->body, answer->wait());
    if (!checked && service_traits(kind).paces_on_answer) note_rate_limit(*context, kind, checked.error());
    co_return checked;
}

}  // namespace harvel::debrid
