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
#include "debrid/read_answer.h"
#include "debrid/realdebrid.h"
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

// Real-Debrid's answers judged: a status outside 200 to 299 is the answer
// check's failure (noted for pacing); else the body as the record.
asio::awaitable<Outcome<std::string>> realdebrid_body(engine::Request request,
                                                      std::shared_ptr<ServiceContext> context,
                                                      engine::CancellationToken stop,
                                                      std::chrono::seconds time_limit = request_time_limit);

template <class T>
asio::awaitable<Outcome<T>> realdebrid_json(engine::Request request, std::shared_ptr<ServiceContext> context,
                                            engine::CancellationToken stop = {},
                                            std::chrono::seconds time_limit = request_time_limit) {
    auto sending = realdebrid_body(std::move(request), std::move(context), std::move(stop), time_limit);
    Outcome<std::string> body = co_await std::move(sending);
    if (!body) co_return std::unexpected(std::move(body.error()));
    auto record = read_answer<T>(*body);
    if (!record) co_return unreadable_answer();
    co_return *std::move(record);
}

asio::awaitable<Outcome<void>> realdebrid_call_no_content(engine::Request request,
                                                          std::shared_ptr<ServiceContext> context,
                                                          engine::CancellationToken stop = {});

// TorBox's answer: service_call, then its envelope's data.
asio::awaitable<Outcome<JsonValue>> torbox_call(engine::Request request, std::shared_ptr<ServiceContext> context,
                                                engine::CancellationToken stop = {});

}  // namespace harvel::debrid
