#pragma once
// What every service client of one job shares: the base addresses, one
// plain HTTP client built with the user's network settings (no redirects,
// no cookies), the clock every premium-link wait reads, and the pacing
// table of each service's requests in the last minute.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <array>
#include <chrono>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "debrid/outcome.h"
#include "debrid/requests.h"
#include "debrid/services.h"
#include "engine/async/job_clock.h"
#include "engine/download.h"
#include "engine/request/plain_client.h"

namespace harvel::debrid {

using Instant = engine::JobClock::time_point;

// The longest pause a service's "too many requests" answer buys.
inline constexpr std::chrono::seconds longest_pause{3600};
// The pause of an answer that named no wait.
inline constexpr std::chrono::seconds default_pause{60};
inline constexpr std::chrono::seconds pacing_window{60};

struct RequestWindow {
    std::deque<Instant> sent;  // oldest first
    std::optional<Instant> paused_until;
};

// One pass of pacing for a request: go now, wait this long and look
// again, or refused while the service is paused (for the time left).
struct Admission {
    enum class Verdict : std::uint8_t { Go, Wait, Paused };
    Verdict verdict = Verdict::Go;
    std::chrono::nanoseconds wait{0};
};

class ServiceContext {
  public:
    // Awaits the proxy script's answer for the Real-Debrid REST base on the
    // runtime, then builds the client (with the test switch's pins and CA
    // when it is set); the text is the engine's error when that fails.
    // `clock` is the steady clock but in tests.
    static asio::awaitable<std::expected<std::shared_ptr<ServiceContext>, std::string>> create(
        engine::DownloadOptions network, Endpoints endpoints,
        std::shared_ptr<engine::JobClock> clock = engine::steady_job_clock());

    ServiceContext(Endpoints endpoints, engine::PlainClient client, std::shared_ptr<engine::JobClock> clock,
                   asio::any_io_executor executor);

    const Endpoints& endpoints() const { return endpoints_; }
    engine::PlainClient client() const { return client_; }
    const std::shared_ptr<engine::JobClock>& clock() const { return clock_; }
    // Where the clients' token locks wait.
    const asio::any_io_executor& executor() const { return executor_; }

    Admission admit(ServiceKind kind);
    // Replaces the kind's pause: it ends `wait` from now, at most an hour.
    void pause(ServiceKind kind, std::chrono::nanoseconds wait);

  private:
    Endpoints endpoints_;
    engine::PlainClient client_;
    std::shared_ptr<engine::JobClock> clock_;
    asio::any_io_executor executor_;
    std::mutex mutex_;
    std::array<RequestWindow, service_count> windows_;
};

// A TooManyRequests failure pauses its kind for its wait, or for 60 s;
// any other failure changes nothing.
void note_rate_limit(ServiceContext& context, ServiceKind kind, const DebridError& error);
void note_rate_limit(ServiceContext& context, ServiceKind kind, const Failure& failure);

}  // namespace harvel::debrid
