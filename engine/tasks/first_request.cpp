// The retry loop of the first request (only transient failures wait and ask
// again), and one proxy-script answer shared by both agents' clients.

#include "engine/tasks/first_request.h"

#include <chrono>
#include <utility>

#include "engine/async/cancellable_waits.h"
#include "engine/http/retry_rules.h"
#include "engine/request/download_client.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

constexpr std::string_view program_agent_line =
    "The server refused the browser's User-Agent; asking as Harvel";

std::expected<PlainClient, DownloadError> first_client(const DownloadOptions& options,
                                                       const Url& url,
                                                       const FirstRequestScope& scope,
                                                       const ScriptAnswer& asked) {
    return build_client(options, url, scope.get_set, scope.server, true, asked);
}

}  // namespace

asio::awaitable<std::expected<RequestOutcome, DownloadError>> send_first_request(
    PlainClient client, Url url, HeaderMap headers, const DownloadOptions& options,
    FirstRequestScope scope) {
    DownloadShared& shared = *scope.shared;
    for (std::uint32_t retries = 0;;) {
        const auto started = std::chrono::steady_clock::now();
        auto stepping = request_step(client.http(), scope.cancel, url, headers, options.body,
                                     options.agent_is_automatic(), scope.file_expected);
        auto outcome = co_await std::move(stepping);
        if (outcome) {
            outcome->elapsed = std::chrono::steady_clock::now() - started;
            co_return std::move(*outcome);
        }
        DownloadError error = std::move(outcome.error());
        if (!error.is_transient() || retries >= options.retries) co_return std::unexpected(error);
        ++retries;
        auto pausing = pause_before_retry(shared, options, retries, error, scope.cancel);
        if (!co_await std::move(pausing))
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    }
}

asio::awaitable<bool> pause_before_retry(DownloadShared& shared, const DownloadOptions& options,
                                         std::uint32_t retries, const DownloadError& error,
                                         const CancellationToken& cancel) {
    shared.log_line(i18n::format_named(i18n::tr("Connection 1: {error}; retrying"), {{"error", error.text()}}));
    shared.set_retrying(0, error);
    if (const auto wait = retry_wait(options, retries, error)) {
        auto sleeping = cancellable_sleep(*wait, cancel);
        if (!co_await std::move(sleeping)) co_return false;
    }
    shared.set_connecting(0);
    co_return true;
}

asio::awaitable<std::expected<AgentFallback, DownloadError>> with_agent_fallback(
    DownloadOptions& options, Url url, HeaderMap headers, FirstRequestScope scope) {
    // Both clients are for `url`: one answer of the proxy script serves both.
    auto asking = ask_proxy_script(options, url, scope.cancel);
    const ScriptAnswer script_answer = co_await std::move(asking);
    auto client = first_client(options, url, scope, script_answer);
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto sending = send_first_request(*client, url, headers, options, scope);
    auto outcome = co_await std::move(sending);
    const bool refused = !outcome && is_forbidden(outcome.error());
    if (!refused || !options.fallback_agent) {
        AgentFallback first{.outcome = std::move(outcome), .client = std::move(*client)};
        co_return first;
    }

    options.user_agent = std::move(*options.fallback_agent);
    options.fallback_agent.reset();
    scope.shared->log_text(program_agent_line);
    auto second = first_client(options, url, scope, script_answer);
    if (!second) co_return std::unexpected(std::move(second.error()));
    auto resending =
        send_first_request(*second, std::move(url), std::move(headers), options, scope);
    auto again = co_await std::move(resending);
    AgentFallback asked{
        .outcome = std::move(again), .client = std::move(*second), .asked_as_program = true};
    co_return asked;
}

}  // namespace harvel::engine
