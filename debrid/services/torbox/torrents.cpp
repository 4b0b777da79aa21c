// TorBox's torrents: created, asked after (each file's link once ready)
// and deleted, each with the key as a bearer.

#include <nlohmann/json.hpp>
#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/torbox/module.h"
#include "debrid/shared_failures.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::debrid {

namespace {

using json::JsonNode;

asio::awaitable<Outcome<std::string>> torbox_create_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string token, std::string link,
                                                            CancellationToken stop) {
    engine::Request request =
        post_form(torbox::torbox_url(client->context()->endpoints(), "torrents/createtorrent"),
                  {{"magnet", link}});
    auto data_call =
        bearer_call(client, token, std::move(request), stop, &torbox::torbox_answer_check);
    auto data = co_await std::move(data_call);
    if (!data) co_return std::unexpected(std::move(data.error()));
    const auto id = torbox::unsigned_member(*data, "torrent_id");
    if (!id) co_return fail(ErrorKind::ServiceDown);
    co_return std::to_string(*id);
}

asio::awaitable<Outcome<void>> torbox_delete_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string token, std::string id,
                                                     CancellationToken stop) {
    auto number = torbox::torbox_parse_id(id);
    if (!number) co_return std::unexpected(std::move(number.error()));
    const nlohmann::json body{{"torrent_id", *number}, {"operation", "delete"}};
    engine::Request request = post_json(
        torbox::torbox_url(client->context()->endpoints(), "torrents/controltorrent"), body.dump());
    auto done_call =
        bearer_call(client, token, std::move(request), stop, &torbox::torbox_answer_check);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

asio::awaitable<Outcome<JsonValue>> torbox_ask(const Asking& asking, std::string_view path,
                                               FormPairs query, bool authorized) {
    engine::Request request =
        service_get(engine::with_query_pairs(torbox::torbox_url(asking.endpoints(), path), query));
    if (authorized) bearer_auth(request, asking.token);
    auto pending = checked_call(std::move(request), asking.client->context(), ServiceKind::TorBox,
                                &torbox::torbox_answer_check, asking.stop);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> torbox_poll(std::shared_ptr<ServiceClient> client,
                                                   std::string token, std::string id,
                                                   CancellationToken stop) {
    auto number = torbox::torbox_parse_id(id);
    if (!number) co_return std::unexpected(std::move(number.error()));
    const Asking asking{std::move(client), std::move(token), std::move(stop)};
    const std::string id_text = std::to_string(*number);
    auto data_call =
        torbox_ask(asking, "torrents/mylist", {{"id", id_text}, {"bypass_cache", "true"}}, true);
    auto data = co_await std::move(data_call);
    if (!data) co_return std::unexpected(std::move(data.error()));
    auto item = torbox::torbox_listed_item(*data);
    if (!item) co_return std::unexpected(std::move(item.error()));
    if (auto ended = unless_ready(torbox::torbox_item_state(*item))) co_return *std::move(ended);

    TorrentReady ready{.name = item->name, .files = {}};
    for (const torbox::File& file : item->files) {
        auto link_call = torbox_ask(asking, "torrents/requestdl",
                                    {{"token", asking.token},
                                     {"torrent_id", id_text},
                                     {"file_id", std::to_string(file.id)},
                                     {"redirect", "false"}},
                                    false);
        auto link = co_await std::move(link_call);
        if (!link) co_return std::unexpected(std::move(link.error()));
        if (link->kind != JsonNode::Kind::String)
            co_return fail(other_error(std::string(unreadable_link_text)));
        auto url = Url::parse(link->text);
        if (!url) co_return fail(other_error(std::string(unreadable_link_text)));
        ready.files.push_back(
            RemoteFile{.path = file.name, .link = std::string(url->text()), .size = file.size});
    }
    co_return ready;
}

}  // namespace

asio::awaitable<Outcome<std::string>> TorBoxModule::submit_torrent(
    std::shared_ptr<ServiceClient> client, std::string link, CancellationToken stop) const {
    auto pending = with_token<std::string>(std::move(client), std::move(link), std::move(stop),
                                           &torbox_create_torrent);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> TorBoxModule::poll_torrent(
    std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const {
    if (auto number = torbox::torbox_parse_id(id); !number)
        co_return std::unexpected(std::move(number.error()));
    auto pending =
        with_token<TransferStep>(std::move(client), std::move(id), std::move(stop), &torbox_poll);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> TorBoxModule::remove_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string id,
                                                            CancellationToken stop) const {
    if (auto number = torbox::torbox_parse_id(id); !number)
        co_return std::unexpected(std::move(number.error()));
    auto pending =
        with_token<void>(std::move(client), std::move(id), std::move(stop), &torbox_delete_torrent);
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
