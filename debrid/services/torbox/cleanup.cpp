#include "debrid/services/torbox/cleanup.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "debrid/requests.h"
#include "debrid/service_call.h"
#include "debrid/sign_in.h"
#include "engine/whatwg/form_urlencode.h"
#include "engine/whatwg/whatwg_url.h"

namespace harvel::debrid {

Outcome<std::vector<torbox::Item>> read_torbox_items(const JsonValue& data) {
    return torbox::torbox_read_data<std::vector<torbox::Item>>(data);
}

bool same_link(std::string_view listed, const engine::Url& link) {
    const auto theirs = engine::parse_whatwg_url(listed);
    const auto ours = engine::parse_whatwg_url(link.text());
    return theirs && ours && theirs->href() == ours->href();
}

asio::awaitable<std::optional<Failure>> forget_torbox_link(AccountRegistry registry, engine::Url link) {
    const auto match = registry.account_for_link(link);
    if (!match || match->kind != ServiceKind::TorBox) co_return std::nullopt;
    auto client = registry.client_by_account(match->id);
    if (!client) co_return std::nullopt;
    auto signing_in = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::move(token.error());

    const auto& context = client->context();
    engine::Request listing = service_get(
        engine::with_query_pairs(torbox::torbox_url(context->endpoints(), "webdl/mylist"), {{"bypass_cache", "true"}}));
    bearer_auth(listing, *token);
    auto asking = checked_call(std::move(listing), context, ServiceKind::TorBox, &torbox::torbox_answer_check);
    Outcome<JsonValue> data = co_await std::move(asking);
    if (!data) {
        const auto* error = std::get_if<DebridError>(&data.error());
        if (error && error->kind == ErrorKind::FileUnavailable) co_return std::nullopt;
        co_return std::move(data.error());
    }
    auto items = read_torbox_items(*data);
    if (!items) co_return std::move(items.error());

    for (const torbox::Item& item : *items) {
        if (!same_link(item.original_url, link)) continue;
        nlohmann::ordered_json body;
        body["operation"] = "delete";
        body["webdl_id"] = item.id;
        engine::Request deleting =
            post_json(torbox::torbox_url(context->endpoints(), "webdl/controlwebdownload"), body.dump());
        bearer_auth(deleting, *token);
        auto sending = checked_call(std::move(deleting), context, ServiceKind::TorBox, &torbox::torbox_answer_check);
        Outcome<JsonValue> deleted = co_await std::move(sending);
        if (!deleted) co_return std::move(deleted.error());
    }
    co_return std::nullopt;
}

}  // namespace harvel::debrid
