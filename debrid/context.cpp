// The context's client and its pacing table. The table's lock is held for
// the bookkeeping only, never across a wait or a request.

#include "debrid/context.h"

#include <asio/this_coro.hpp>
#include <utility>

#include "debrid/test_switch.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"

namespace harvel::debrid {

asio::awaitable<std::expected<std::shared_ptr<ServiceContext>, std::string>> ServiceContext::create(
    engine::DownloadOptions network, Endpoints endpoints, std::shared_ptr<engine::JobClock> clock) {
    add_test_network(network);
    const Url base = endpoints.realdebrid_rest;
    auto asking = engine::ask_proxy_script(network, base, engine::CancellationToken());
    engine::ScriptAnswer asked = co_await std::move(asking);
    auto client = engine::standalone_client_no_redirects(network, base, asked);
    if (!client) co_return std::unexpected(client.error().text());
    auto executor = co_await asio::this_coro::executor;
    co_return std::make_shared<ServiceContext>(std::move(endpoints), std::move(*client), std::move(clock),
                                               std::move(executor));
}

ServiceContext::ServiceContext(Endpoints endpoints, engine::PlainClient client,
                               std::shared_ptr<engine::JobClock> clock, asio::any_io_executor executor)
    : endpoints_(std::move(endpoints)),
      client_(std::move(client)),
      clock_(std::move(clock)),
      executor_(std::move(executor)) {}

Admission ServiceContext::admit(ServiceKind kind) {
    const Instant now = clock_->now();
    std::lock_guard lock(mutex_);
    RequestWindow& window = windows_[static_cast<std::size_t>(kind)];
    if (window.paused_until && *window.paused_until > now)
        return {Admission::Verdict::Paused, *window.paused_until - now};
    while (!window.sent.empty() && now - window.sent.front() >= pacing_window) window.sent.pop_front();
    if (window.sent.size() < service_traits(kind).requests_per_minute) {
        window.sent.push_back(now);
        return {Admission::Verdict::Go, {}};
    }
    return {Admission::Verdict::Wait, pacing_window - (now - window.sent.front())};
}

void ServiceContext::pause(ServiceKind kind, std::chrono::nanoseconds wait) {
    const auto bounded = std::min<std::chrono::nanoseconds>(wait, longest_pause);
    const Instant now = clock_->now();
    std::lock_guard lock(mutex_);
    windows_[static_cast<std::size_t>(kind)].paused_until =
        now + std::chrono::duration_cast<Instant::duration>(bounded);
}

void note_rate_limit(ServiceContext& context, ServiceKind kind, const DebridError& error) {
    if (error.kind != ErrorKind::TooManyRequests) return;
    context.pause(kind, error.wait.value_or(default_pause));
}

void note_rate_limit(ServiceContext& context, ServiceKind kind, const Failure& failure) {
    if (const auto* error = std::get_if<DebridError>(&failure)) note_rate_limit(context, kind, *error);
}

}  // namespace harvel::debrid
