// Real-Debrid's torrent requests over its REST interface: add a magnet
// link, ask about a torrent (choosing all its files when it waits for
// that), delete it. Each carries the bearer token; a refused one is
// renewed once when the credential can buy another.

#include <utility>

#include "debrid/services/realdebrid/module.h"
#include "debrid/services/realdebrid/torrents.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "debrid/sign_in.h"
#include "debrid/unlock_steps.h"

namespace harvel::debrid {

namespace {

// The call's `link` is the magnet link for the add, the transfer id else.
engine::Request rest_request(const UnlockCall& call, engine::Request request) {
    bearer_auth(request, call.token);
    return request;
}

const Url& rest_base(const UnlockCall& call) {
    return call.client->context()->endpoints().realdebrid_rest;
}

asio::awaitable<Outcome<std::string>> add_once(const UnlockCall& call) {
    engine::Request request = rest_request(
        call,
        post_form(service_url(rest_base(call), "torrents/addMagnet"), {{"magnet", call.link}}));
    auto sending =
        checked_call(std::move(request), call.client->context(), ServiceKind::RealDebrid,
                     &realdebrid::realdebrid_answer<realdebrid::Added>, call.stop);
    Outcome<realdebrid::Added> added = co_await std::move(sending);
    if (!added) co_return std::unexpected(std::move(added.error()));
    co_return std::move(added->id);
}

asio::awaitable<Outcome<void>> delete_once(const UnlockCall& call) {
    auto id = check_service_id(call.link);
    if (!id) co_return std::unexpected(std::move(id.error()));
    engine::Request request =
        rest_request(call, service_delete(service_url(rest_base(call), "torrents/delete/" + *id)));
    auto pending =
        checked_call(std::move(request), call.client->context(), ServiceKind::RealDebrid,
                     &realdebrid::realdebrid_no_content, call.stop);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> info_once(const UnlockCall& call) {
    auto pending = realdebrid_torrent_info(call.client, call.token, call.link, call.stop);
    co_return co_await std::move(pending);
}

template <class T>
asio::awaitable<Outcome<T>> signed_in(std::shared_ptr<ServiceClient> client, std::string text,
                                      CancellationToken stop, Ask<T> ask) {
    auto signing_in = service_sign_in(client, std::nullopt, stop);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::unexpected(std::move(token.error()));
    UnlockCall call{std::move(client), *std::move(token), std::move(text), {}, std::move(stop)};
    auto pending = with_token_renewal<T>(std::move(call), ask);
    co_return co_await std::move(pending);
}

}  // namespace

asio::awaitable<Outcome<std::string>> realdebrid_add_magnet(std::shared_ptr<ServiceClient> client,
                                                            std::string link,
                                                            CancellationToken stop) {
    auto pending =
        signed_in<std::string>(std::move(client), std::move(link), std::move(stop), &add_once);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> realdebrid_delete_torrent(std::shared_ptr<ServiceClient> client,
                                                         std::string id, CancellationToken stop) {
    auto pending = signed_in<void>(std::move(client), std::move(id), std::move(stop), &delete_once);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> realdebrid_torrent_info(
    std::shared_ptr<ServiceClient> client, std::string token, std::string id,
    CancellationToken stop) {
    auto checked = check_service_id(std::move(id));
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    const auto& context = client->context();
    const Url& base = context->endpoints().realdebrid_rest;
    engine::Request ask = service_get(service_url(base, "torrents/info/" + *checked));
    bearer_auth(ask, token);
    auto asking = checked_call(std::move(ask), context, ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::RdInfo>, stop);
    Outcome<realdebrid::RdInfo> info = co_await std::move(asking);
    if (!info) co_return std::unexpected(std::move(info.error()));
    if (info->status != "waiting_files_selection") co_return realdebrid_info_step(*info);
    engine::Request choose =
        post_form(service_url(base, "torrents/selectFiles/" + *checked), {{"files", "all"}});
    bearer_auth(choose, token);
    auto choosing = checked_call(std::move(choose), context, ServiceKind::RealDebrid, &realdebrid::realdebrid_no_content, stop);
    Outcome<void> chosen = co_await std::move(choosing);
    if (!chosen) co_return std::unexpected(std::move(chosen.error()));
    co_return InProgress{.status = "files chosen", .fraction = 0.0F};
}

// The poll's Real-Debrid branch: the question under the same renewal.
asio::awaitable<Outcome<TransferStep>> realdebrid_poll(std::shared_ptr<ServiceClient> client,
                                                       std::string id, CancellationToken stop) {
    auto pending =
        signed_in<TransferStep>(std::move(client), std::move(id), std::move(stop), &info_once);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<std::string>> RealDebridModule::submit_torrent(std::shared_ptr<ServiceClient> client,
                                                                       std::string link,
                                                                       CancellationToken stop) const {
    auto pending = realdebrid_add_magnet(std::move(client), std::move(link), std::move(stop));
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> RealDebridModule::poll_torrent(std::shared_ptr<ServiceClient> client,
                                                                      std::string id,
                                                                      CancellationToken stop) const {
    auto pending = realdebrid_poll(std::move(client), std::move(id), std::move(stop));
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> RealDebridModule::remove_torrent(std::shared_ptr<ServiceClient> client,
                                                                std::string id, CancellationToken stop) const {
    auto pending = realdebrid_delete_torrent(std::move(client), std::move(id), std::move(stop));
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
