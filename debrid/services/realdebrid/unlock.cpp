// Real-Debrid's unlock: "unrestrict/link" at once, a refused token
// renewed once; its chunk count is the link's connection limit.

#include <algorithm>
#include <utility>

#include "debrid/service_call.h"
#include "debrid/services/realdebrid/module.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid {

namespace {

asio::awaitable<Outcome<realdebrid::Unrestricted>> realdebrid_unrestrict(const UnlockCall& call) {
    const auto& context = call.client->context();
    engine::Request request =
        post_form(service_url(context->endpoints().realdebrid_rest, "unrestrict/link"),
                  {{"link", call.link}, {"remote", "0"}});
    bearer_auth(request, call.token);
    auto sending =
        checked_call(std::move(request), context, ServiceKind::RealDebrid,
                     &realdebrid::realdebrid_answer<realdebrid::Unrestricted>, call.stop);
    co_return co_await std::move(sending);
}

}  // namespace

asio::awaitable<UnlockOutcome> RealDebridModule::unlock(UnlockCall call) const {
    auto asking =
        with_token_renewal<realdebrid::Unrestricted>(std::move(call), &realdebrid_unrestrict);
    Outcome<realdebrid::Unrestricted> answer = co_await std::move(asking);
    if (!answer) co_return none_or(std::move(answer.error()));
    auto url = direct_url(answer->download.value_or(""), no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    co_return std::optional<UnlockedLink>(UnlockedLink{
        .size = positive_size(answer->filesize),
        .headers = {},
        .url = *std::move(url),
        .file_name = given_name(std::move(answer->filename)),
        .max_connections = answer->chunks > 0
                               ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(
                                     std::min<std::int64_t>(answer->chunks, UINT32_MAX)))
                               : std::nullopt,
    });
}

}  // namespace harvel::debrid
