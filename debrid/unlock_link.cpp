// The unlock's start for every service, handed to the module of the
// account's service, and the checks the modules' unlocks share. A
// NotSupported answer is the outcome none, not a failure.

#include "debrid/unlock.h"

#include <utility>
#include <variant>

#include "debrid/service_module.h"
#include "debrid/shared_failures.h"
#include "debrid/sign_in.h"
#include "i18n/text_pieces.h"
#include "debrid/unlock_steps.h"
#include "engine/url.h"

namespace harvel::debrid {

Outcome<Url> direct_url(std::string_view text, std::string_view failure_text) {
    auto url = Url::parse(text);
    if (!url || (url->scheme() != "http" && url->scheme() != "https"))
        return fail(other_error(std::string(failure_text)));
    return *std::move(url);
}

std::optional<std::uint64_t> positive_size(std::int64_t size) {
    if (size <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::optional<std::string> given_name(std::optional<std::string> name) {
    if (!name || i18n::trim_unicode_space(*name).empty()) return std::nullopt;
    return name;
}

std::string last_part(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

DebridError cancelled_error() { return other_error(std::string(cancelled_text)); }

UnlockOutcome none_or(Failure failure) {
    if (std::holds_alternative<NotSupported>(failure)) return std::optional<UnlockedLink>();
    return std::unexpected(std::move(failure));
}

asio::awaitable<UnlockOutcome> unlock_link(std::shared_ptr<ServiceClient> client, std::string link,
                                           UnlockProgress progress, engine::CancellationToken stop) {
    auto signing_in = service_sign_in(client, std::nullopt, stop);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::unexpected(std::move(token.error()));
    const ServiceKind kind = client->account().kind;
    // A file host's login is for that host alone: the service is given the
    // address without it.
    if (auto address = engine::Url::parse(link); address && (address->user() || address->password())) {
        link = address->without_login().text();
    }
    UnlockCall call{std::move(client), *std::move(token), std::move(link), std::move(progress), std::move(stop)};
    auto unlocking = service_module(kind).unlock(std::move(call));
    co_return co_await std::move(unlocking);
}

}  // namespace harvel::debrid
