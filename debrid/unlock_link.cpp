// The unlock's start for every service, and the three services that answer
// at once. A NotSupported answer is the outcome none, not a failure.

#include "debrid/unlock.h"

#include <utility>
#include <variant>

#include "debrid/megadebrid.h"
#include "debrid/premiumize.h"
#include "debrid/realdebrid.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "debrid/sign_in.h"
#include "i18n/text_pieces.h"
#include "debrid/torbox.h"
#include "debrid/unlock_steps.h"
#include "engine/url.h"

namespace harvel::debrid {

namespace {

using engine::CancellationToken;

asio::awaitable<Outcome<realdebrid::Unrestricted>> realdebrid_unrestrict(const UnlockCall& call) {
    const auto& context = call.client->context();
    engine::Request request = post_form(service_url(context->endpoints().realdebrid_rest, "unrestrict/link"),
                                        {{"link", call.link}, {"remote", "0"}});
    bearer_auth(request, call.token);
    auto sending = checked_call(std::move(request), context, ServiceKind::RealDebrid,
                                &realdebrid::realdebrid_answer<realdebrid::Unrestricted>, call.stop);
    co_return co_await std::move(sending);
}

asio::awaitable<Outcome<megadebrid::Link>> megadebrid_get_link(const UnlockCall& call) {
    const auto& context = call.client->context();
    engine::Request request = megadebrid::megadebrid_request(context->endpoints(), "getLink",
                                                             {{"token", call.token}, {"link", call.link}});
    auto calling = checked_call(std::move(request), context, ServiceKind::MegaDebrid,
                                &megadebrid::megadebrid_answer_check<megadebrid::Link>, call.stop);
    co_return co_await std::move(calling);
}

asio::awaitable<UnlockOutcome> unlock_realdebrid(UnlockCall call) {
    auto asking = with_token_renewal<realdebrid::Unrestricted>(std::move(call), &realdebrid_unrestrict);
    Outcome<realdebrid::Unrestricted> answer = co_await std::move(asking);
    if (!answer) co_return none_or(std::move(answer.error()));
    auto url = direct_url(answer->download.value_or(""), no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    co_return std::optional<UnlockedLink>(UnlockedLink{
        .size = positive_size(answer->filesize),
        .headers = {},
        .url = *std::move(url),
        .file_name = given_name(std::move(answer->filename)),
        .max_connections = answer->chunks > 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(
                                                    std::min<std::int64_t>(answer->chunks, UINT32_MAX)))
                                              : std::nullopt,
    });
}

asio::awaitable<UnlockOutcome> unlock_megadebrid(UnlockCall call) {
    auto asking = with_token_renewal<megadebrid::Link>(std::move(call), &megadebrid_get_link);
    Outcome<megadebrid::Link> answer = co_await std::move(asking);
    if (!answer) co_return none_or(std::move(answer.error()));
    auto url = direct_url(torbox::torbox_clean_link(answer->debridLink), no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    co_return std::optional<UnlockedLink>(UnlockedLink{
        .size = {}, .headers = {}, .url = *std::move(url), .file_name = {}, .max_connections = {}});
}

asio::awaitable<UnlockOutcome> unlock_premiumize(UnlockCall call) {
    const auto& context = call.client->context();
    engine::Request request =
        post_form(service_url(context->endpoints().premiumize, "transfer/directdl"), {{"src", call.link}});
    bearer_auth(request, call.token);
    auto calling = checked_call(std::move(request), context, ServiceKind::Premiumize,
                                &premiumize::premiumize_answer_check<premiumize::DirectDl>, call.stop);
    Outcome<premiumize::DirectDl> files = co_await std::move(calling);
    if (!files) co_return none_or(std::move(files.error()));
    if (files->content.size() != 1) co_return fail(no_file_error());
    const premiumize::Entry& entry = files->content.front();
    auto url = direct_url(entry.link, no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    co_return std::optional<UnlockedLink>(UnlockedLink{.size = positive_size(entry.size),
                                                       .headers = {},
                                                       .url = *std::move(url),
                                                       .file_name = given_name(last_part(entry.path)),
                                                       .max_connections = {}});
}

}  // namespace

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
                                           UnlockProgress progress, CancellationToken stop) {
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
    switch (kind) {
        case ServiceKind::RealDebrid: co_return co_await unlock_realdebrid(std::move(call));
        case ServiceKind::MegaDebrid: co_return co_await unlock_megadebrid(std::move(call));
        case ServiceKind::Premiumize: co_return co_await unlock_premiumize(std::move(call));
        case ServiceKind::AllDebrid: co_return co_await unlock_alldebrid(std::move(call));
        case ServiceKind::TorBox: co_return co_await unlock_torbox(std::move(call));
    }
    co_return std::optional<UnlockedLink>();
}

}  // namespace harvel::debrid
