// The unlock's outcomes in the engine's words: a hint for the first
// request, nothing (the file host is asked directly), or a Site error.

#include "debrid/account_unlocker.h"

#include <utility>

#include "debrid/shared_failures.h"
#include "debrid/unlock_steps.h"
#include "engine/texts.h"

namespace harvel::debrid {

namespace {

using engine::FirstRequestHint;

// Another try may help after these; the wait of a pause is rounded up.
std::optional<std::chrono::seconds> retry_wait_of(const DebridError& error) {
    switch (error.kind) {
        case ErrorKind::TooManyRequests:
            if (error.wait) return std::chrono::ceil<std::chrono::seconds>(*error.wait);
            return default_pause;
        case ErrorKind::HostDown:
        case ErrorKind::TooManyActive: return default_pause;
        default: return std::nullopt;
    }
}

FirstRequestHint hint_of(UnlockedLink link) {
    return FirstRequestHint{.url = std::move(link.url),
                            .headers = {},
                            .suggested_name = std::move(link.file_name),
                            .connection_limit = link.max_connections,
                            .size = link.size};
}

}  // namespace

AccountUnlocker::AccountUnlocker(std::shared_ptr<ServiceClient> client) : client_(std::move(client)) {}

std::string AccountUnlocker::name() const {
    return std::string(model::service_display_name(client_->account().kind));
}

std::string AccountUnlocker::describe(const FirstRequestHint& hint) const {
    return engine::unlocked_link_sentence(name(), hint.suggested_name, hint.size, hint.url.host());
}

asio::awaitable<UnlockOutcome> AccountUnlocker::unlock(std::string link, UnlockProgress progress,
                                                       engine::CancellationToken stop) {
    if (stop.is_cancelled()) co_return fail(cancelled_error());
    auto unlocking = unlock_link(client_, std::move(link), std::move(progress), stop);
    UnlockOutcome outcome = co_await std::move(unlocking);
    if (stop.is_cancelled()) co_return fail(cancelled_error());
    if (!outcome) co_return fail(unsupported_host_error(outcome.error()));
    co_return outcome;
}

asio::awaitable<engine::LinkResolver::Answer> AccountUnlocker::ask(engine::Url address, ReportSink report,
                                                                   engine::CancellationToken cancel) {
    auto unlocking = unlock(address.text(), std::move(report), cancel);
    UnlockOutcome outcome = co_await std::move(unlocking);
    // A stop is the engine's own: it reads the token, not this answer.
    if (cancel.is_cancelled()) co_return Answer{};
    if (!outcome)
        co_return unlock_site_error(client_->account().kind, std::get<DebridError>(std::move(outcome.error())));
    if (!*outcome) co_return Answer{};
    co_return hint_of(std::move(**outcome));
}

engine::SiteError unlock_site_error(ServiceKind kind, DebridError error) {
    auto wait = retry_wait_of(error);
    return engine::SiteError{engine::SiteError::Service{
        .service = std::string(model::service_display_name(kind)), .fault = std::move(error), .wait = wait}};
}

std::shared_ptr<AccountUnlocker> client_for_link(const AccountRegistry& registry, const engine::Url& link) {
    const auto match = registry.account_for_link(link);
    if (!match) return nullptr;
    auto client = registry.client_by_account(match->id);
    if (!client) return nullptr;
    return std::make_shared<AccountUnlocker>(std::move(client));
}

}  // namespace harvel::debrid
