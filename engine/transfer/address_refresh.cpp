// One refresh of a download's address at a time, at most one probe per
// connection-failure wave.
#include "engine/transfer/address_refresh.h"

#include <string>

#include "engine/http/request_build.h"
#include "engine/transfer/range_probe.h"
#include "i18n/tr.h"

namespace harvel::engine {
namespace {

// A server that refused the new address as well is not asked again sooner.
constexpr std::chrono::seconds refresh_pause{120};

// Takes current_request_mutex itself, so it must not be called with that mutex held.
std::uint64_t current_generation(DownloadContext& context) {
    std::lock_guard lock(context.current_request_mutex);
    return context.current_request.generation;
}

}  // namespace

asio::awaitable<bool> refresh_address(DownloadContext& context, std::uint64_t generation) {
    if (!context.refresh_address || !context.plain_client) co_return false;
    AsyncMutex::Guard guard = co_await context.refresh_lock.lock();
    // Compared only once the lock is held. If three connections fail on generation 4, the first
    // probes and moves it to 5; the other two then find 5 instead of 4 and return true without
    // probing.
    if (current_generation(context) != generation) co_return true;
    const auto now = std::chrono::steady_clock::now();
    if (context.last_refresh && now - *context.last_refresh < refresh_pause) co_return false;

    const ConnectionTarget target = *context.refresh_address;
    auto probe = probe_range(context.options.body, context.size, context.options.link_resolver,
                             *context.plain_client, target.url, target.headers, context.cancel,
                             context.shared, context.options.agent_is_automatic());
    std::optional<ProbeResult> found = co_await std::move(probe);
    // An unchanged address counts as a failure too, and either case starts the pause.
    if (!found || found->url == current_request_copy(context).final_url) {
        context.last_refresh = std::chrono::steady_clock::now();
        co_return false;
    }
    // Only failures hold back the next probe, so a new address that stops working can be replaced
    // at once.
    context.last_refresh.reset();
    const std::string host = found->url.host().empty() ? "?" : found->url.host();
    context.shared->log_line(
        i18n::format_named(i18n::tr("The address stopped working; the original address now leads to {host}"),
                           {{"host", host}}));
    const bool drop = context.get_set && context.get_set->contains(found->url);
    // Built before the headers are moved out of `found` below, and outside the mutex.
    auto body = request_body(context.options, drop, found->headers);
    {
        // Address, headers, body and generation change under one lock, so a reader holding it
        // never pairs a new generation with old fields.
        std::lock_guard lock(context.current_request_mutex);
        context.current_request.final_url = found->url;
        context.current_request.headers = std::move(found->headers);
        context.current_request.body = std::move(body);
        ++context.current_request.generation;
    }
    co_return true;
}

}  // namespace harvel::engine
