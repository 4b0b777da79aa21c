// Handing a torrent's link to a service and taking the transfer off its
// list again: Real-Debrid through its REST requests, the others with the
// account's token as a bearer.

#include <nlohmann/json.hpp>
#include <utility>

#include "debrid/alldebrid.h"
#include "debrid/premiumize.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "debrid/sign_in.h"
#include "debrid/torbox.h"
#include "debrid/torrent_requests.h"

namespace harvel::debrid {

namespace {


template <class T>
asio::awaitable<Outcome<T>> post_checked(const std::shared_ptr<ServiceClient>& client,
                                         const std::string& token, engine::Request request,
                                         const CancellationToken& stop,
                                         FrameReader<T> check) {
    bearer_auth(request, token);
    auto calling = checked_call(std::move(request), client->context(), client->account().kind, check, stop);
    co_return co_await std::move(calling);
}

const Endpoints& endpoints_of(const std::shared_ptr<ServiceClient>& client) {
    return client->context()->endpoints();
}

asio::awaitable<Outcome<std::string>> signed_in_token(const std::shared_ptr<ServiceClient>& client,
                                                      const CancellationToken& stop) {
    auto pending = service_sign_in(client, std::nullopt, stop);
    co_return co_await std::move(pending);
}

}  // namespace

asio::awaitable<Outcome<std::string>> alldebrid_upload_magnet(std::shared_ptr<ServiceClient> client,
                                                              std::string token, std::string link,
                                                              CancellationToken stop) {
    engine::Request request = post_form(
        service_url(endpoints_of(client).alldebrid, "v4/magnet/upload"), {{"magnets[]", link}});
    auto uploaded_call =
        post_checked<alldebrid::Uploaded>(client, token, std::move(request), stop,
                                          &alldebrid::alldebrid_answer_check<alldebrid::Uploaded>);
    auto uploaded = co_await std::move(uploaded_call);
    if (!uploaded) co_return std::unexpected(std::move(uploaded.error()));
    if (uploaded->magnets.empty()) co_return fail(ErrorKind::ServiceDown);
    const alldebrid::One& first = uploaded->magnets.front();
    if (first.id) co_return std::to_string(*first.id);
    if (first.error)
        co_return std::unexpected(
            alldebrid::alldebrid_error_kind(first.error->code, first.error->message));
    co_return fail(ErrorKind::ServiceDown);
}

asio::awaitable<Outcome<std::string>> premiumize_create_transfer(
    std::shared_ptr<ServiceClient> client, std::string token, std::string link,
    CancellationToken stop) {
    engine::Request request =
        post_form(service_url(endpoints_of(client).premiumize, "transfer/create"), {{"src", link}});
    auto created_call = post_checked<premiumize::Created>(
        client, token, std::move(request), stop,
        &premiumize::premiumize_answer_check<premiumize::Created>);
    auto created = co_await std::move(created_call);
    if (!created) co_return std::unexpected(std::move(created.error()));
    auto id = premiumize::premiumize_id_text(created->id);
    if (!id) co_return fail(ErrorKind::ServiceDown);
    co_return *std::move(id);
}

asio::awaitable<Outcome<std::string>> torbox_create_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string token, std::string link,
                                                            CancellationToken stop) {
    engine::Request request = post_form(
        torbox::torbox_url(endpoints_of(client), "torrents/createtorrent"), {{"magnet", link}});
    auto data_call = post_checked<JsonValue>(client, token, std::move(request), stop,
                                             &torbox::torbox_answer_check);
    auto data = co_await std::move(data_call);
    if (!data) co_return std::unexpected(std::move(data.error()));
    const auto id = torbox::unsigned_member(*data, "torrent_id");
    if (!id) co_return fail(ErrorKind::ServiceDown);
    co_return std::to_string(*id);
}

asio::awaitable<Outcome<void>> alldebrid_delete_magnet(std::shared_ptr<ServiceClient> client,
                                                       std::string token, std::string id,
                                                       CancellationToken stop) {
    engine::Request request =
        post_form(service_url(endpoints_of(client).alldebrid, "v4/magnet/delete"), {{"id", id}});
    auto done_call = post_checked<JsonValue>(client, token, std::move(request), stop,
                                             &alldebrid::alldebrid_answer_check<JsonValue>);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

asio::awaitable<Outcome<void>> premiumize_delete_transfer(std::shared_ptr<ServiceClient> client,
                                                          std::string token, std::string id,
                                                          CancellationToken stop) {
    engine::Request request =
        post_form(service_url(endpoints_of(client).premiumize, "transfer/delete"), {{"id", id}});
    auto done_call = post_checked<JsonValue>(client, token, std::move(request), stop,
                                             &premiumize::premiumize_answer_check<JsonValue>);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

asio::awaitable<Outcome<void>> torbox_delete_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string token, std::string id,
                                                     CancellationToken stop) {
    auto number = torbox::torbox_parse_id(id);
    if (!number) co_return std::unexpected(std::move(number.error()));
    const nlohmann::json body{{"torrent_id", *number}, {"operation", "delete"}};
    engine::Request request =
        post_json(torbox::torbox_url(endpoints_of(client), "torrents/controltorrent"), body.dump());
    auto done_call = post_checked<JsonValue>(client, token, std::move(request), stop,
                                             &torbox::torbox_answer_check);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string link, CancellationToken stop) {
    const ServiceKind kind = client->account().kind;
    if (kind == ServiceKind::MegaDebrid) co_return not_supported();
    if (kind == ServiceKind::RealDebrid)
        co_return co_await realdebrid_add_magnet(client, std::move(link), stop);
    auto token_call = signed_in_token(client, stop);
    auto token = co_await std::move(token_call);
    if (!token) co_return std::unexpected(std::move(token.error()));
    // One awaitable, chosen first: g++ 12 mishandles co_await under case labels.
    auto pending = kind == ServiceKind::AllDebrid ? alldebrid_upload_magnet(client, *token, std::move(link), stop)
                   : kind == ServiceKind::Premiumize
                       ? premiumize_create_transfer(client, *token, std::move(link), stop)
                       : torbox_create_torrent(client, *token, std::move(link), stop);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client, std::string id,
                                              CancellationToken stop) {
    const ServiceKind kind = client->account().kind;
    if (kind == ServiceKind::MegaDebrid) co_return not_supported();
    if (kind == ServiceKind::RealDebrid)
        co_return co_await realdebrid_delete_torrent(client, std::move(id), stop);
    if (kind == ServiceKind::TorBox) {
        if (auto number = torbox::torbox_parse_id(id); !number)
            co_return std::unexpected(std::move(number.error()));
    } else {
        auto checked = check_service_id(id);
        if (!checked) co_return std::unexpected(std::move(checked.error()));
    }
    auto token_call = signed_in_token(client, stop);
    auto token = co_await std::move(token_call);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto pending = kind == ServiceKind::AllDebrid ? alldebrid_delete_magnet(client, *token, std::move(id), stop)
                   : kind == ServiceKind::Premiumize
                       ? premiumize_delete_transfer(client, *token, std::move(id), stop)
                       : torbox_delete_torrent(client, *token, std::move(id), stop);
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
