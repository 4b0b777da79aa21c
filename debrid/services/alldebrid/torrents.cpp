// AllDebrid's magnets: uploaded, asked after (its files once ready) and
// deleted, each with the key as a bearer.

#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/alldebrid/module.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid {

namespace {

asio::awaitable<Outcome<std::string>> alldebrid_upload_magnet(std::shared_ptr<ServiceClient> client,
                                                              std::string token, std::string link,
                                                              CancellationToken stop) {
    engine::Request request =
        post_form(service_url(client->context()->endpoints().alldebrid, "v4/magnet/upload"),
                  {{"magnets[]", link}});
    auto uploaded_call = bearer_call(client, token, std::move(request), stop,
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

asio::awaitable<Outcome<void>> alldebrid_delete_magnet(std::shared_ptr<ServiceClient> client,
                                                       std::string token, std::string id,
                                                       CancellationToken stop) {
    engine::Request request = post_form(
        service_url(client->context()->endpoints().alldebrid, "v4/magnet/delete"), {{"id", id}});
    auto done_call = bearer_call(client, token, std::move(request), stop,
                                 &alldebrid::alldebrid_answer_check<JsonValue>);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

template <class T>
asio::awaitable<Outcome<T>> alldebrid_ask(const Asking& asking, std::string_view path,
                                          FormPairs pairs) {
    engine::Request request = post_form(service_url(asking.endpoints().alldebrid, path), pairs);
    bearer_auth(request, asking.token);
    auto calling =
        checked_call(std::move(request), asking.client->context(), ServiceKind::AllDebrid,
                     &alldebrid::alldebrid_answer_check<T>, asking.stop);
    co_return co_await std::move(calling);
}

asio::awaitable<Outcome<TransferStep>> alldebrid_poll(std::shared_ptr<ServiceClient> client,
                                                      std::string token, std::string id,
                                                      CancellationToken stop) {
    const Asking asking{std::move(client), std::move(token), std::move(stop)};
    auto statuses_call =
        alldebrid_ask<alldebrid::Magnets>(asking, "v4.1/magnet/status", {{"id", id}});
    auto statuses = co_await std::move(statuses_call);
    if (!statuses) co_return std::unexpected(std::move(statuses.error()));
    if (statuses->magnets.statuses.empty()) co_return fail(ErrorKind::FileUnavailable);
    const alldebrid::Status& magnet = statuses->magnets.statuses.front();
    if (auto ended = unless_ready(alldebrid_magnet_step(magnet))) co_return *std::move(ended);

    auto listed_call = alldebrid_ask<alldebrid::Files>(asking, "v4/magnet/files", {{"id[]", id}});
    auto listed = co_await std::move(listed_call);
    if (!listed) co_return std::unexpected(std::move(listed.error()));
    if (listed->magnets.empty()) co_return fail(ErrorKind::FileUnavailable);
    const alldebrid::FilesOf& files = listed->magnets.front();
    if (files.error)
        co_return std::unexpected(
            alldebrid::alldebrid_error_kind(files.error->code, files.error->message));
    co_return TorrentReady{.name = magnet.filename,
                           .files = alldebrid::flatten_alldebrid_nodes(files.files)};
}

}  // namespace

asio::awaitable<Outcome<std::string>> AllDebridModule::submit_torrent(
    std::shared_ptr<ServiceClient> client, std::string link, CancellationToken stop) const {
    auto pending = with_token<std::string>(std::move(client), std::move(link), std::move(stop),
                                           &alldebrid_upload_magnet);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> AllDebridModule::poll_torrent(
    std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const {
    auto checked = check_service_id(id);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    auto pending = with_token<TransferStep>(std::move(client), std::move(id), std::move(stop),
                                            &alldebrid_poll);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> AllDebridModule::remove_torrent(
    std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const {
    auto checked = check_service_id(id);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    auto pending = with_token<void>(std::move(client), std::move(id), std::move(stop),
                                    &alldebrid_delete_magnet);
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
