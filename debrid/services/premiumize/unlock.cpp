// Premiumize's unlock: "transfer/directdl", which must give one file.

#include <algorithm>
#include <utility>

#include "debrid/service_call.h"
#include "debrid/services/premiumize/module.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid {

asio::awaitable<UnlockOutcome> PremiumizeModule::unlock(UnlockCall call) const {
    const auto& context = call.client->context();
    engine::Request request = post_form(
        service_url(context->endpoints().premiumize, "transfer/directdl"), {{"src", call.link}});
    bearer_auth(request, call.token);
    auto calling =
        checked_call(std::move(request), context, ServiceKind::Premiumize,
                     &premiumize::premiumize_answer_check<premiumize::DirectDl>, call.stop);
    Outcome<premiumize::DirectDl> files = co_await std::move(calling);
    if (!files) co_return none_or(std::move(files.error()));
    if (files->content.size() != 1) co_return fail(no_file_error());
    const premiumize::Entry& entry = files->content.front();
    auto url = direct_url(entry.link, no_file_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    co_return std::optional<UnlockedLink>(
        UnlockedLink{.size = positive_size(entry.size),
                     .headers = {},
                     .url = *std::move(url),
                     .file_name = given_name(last_part(entry.path)),
                     .max_connections = {}});
}

}  // namespace harvel::debrid
