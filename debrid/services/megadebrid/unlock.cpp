// Mega-Debrid's unlock: "getLink" at once, a refused session token
// renewed once.

#include <algorithm>
#include <utility>

#include "debrid/service_call.h"
#include "debrid/services/megadebrid/module.h"
#include "debrid/services/torbox/records.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid {

namespace {

// Asks for the direct link with one request per run and leaves repetition to with_token_renewal,
// which receives this coroutine and the call. The token is read from the call on each run, so a
// renewed one has to arrive through that argument.
asio::awaitable<Outcome<megadebrid::Link>> megadebrid_get_link(const UnlockCall& call) {
    const auto& context = call.client->context();
    engine::Request request = megadebrid::megadebrid_request(
        context->endpoints(), "getLink", {{"token", call.token}, {"link", call.link}});
    auto calling = checked_call(std::move(request), context, ServiceKind::MegaDebrid,
                                &megadebrid::megadebrid_answer_check<megadebrid::Link>, call.stop);
    co_return co_await std::move(calling);
}

}  // namespace

asio::awaitable<UnlockOutcome> MegaDebridModule::unlock(UnlockCall call) const {
    // The call is moved away here and must not be read afterwards; the rest works from the answer
    // alone.
    auto asking = with_token_renewal<megadebrid::Link>(std::move(call), &megadebrid_get_link);
    Outcome<megadebrid::Link> answer = co_await std::move(asking);
    if (!answer) co_return none_or(std::move(answer.error()));
    // Cleaning comes before the check, so direct_url judges the same text that is returned.
    auto url = direct_url(torbox::torbox_clean_link(answer->debridLink), no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    // Size and name stay empty because the Link record holds nothing but the URL.
    co_return std::optional<UnlockedLink>(UnlockedLink{
        .size = {}, .headers = {}, .url = *std::move(url), .file_name = {}, .max_connections = {}});
}

}  // namespace harvel::debrid
