// Premiumize's transfers: created, found in its list (a ready one's lone
// file or its folders walked) and deleted, each with the key as a bearer.

#include <fmt/format.h>

#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/premiumize/module.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid {

namespace {

// A ready transfer's folders are each asked for (one request apiece); a
// transfer with more fails rather than end with files left out, and the
// bound keeps a service that names folders without end from holding the
// row for ever.
inline constexpr std::size_t folder_walk_limit = 10'000;

asio::awaitable<Outcome<std::string>> premiumize_create_transfer(
    std::shared_ptr<ServiceClient> client, std::string token, std::string link,
    CancellationToken stop) {
    engine::Request request = post_form(
        service_url(client->context()->endpoints().premiumize, "transfer/create"), {{"src", link}});
    auto created_call = bearer_call(client, token, std::move(request), stop,
                                    &premiumize::premiumize_answer_check<premiumize::Created>);
    auto created = co_await std::move(created_call);
    if (!created) co_return std::unexpected(std::move(created.error()));
    auto id = premiumize::premiumize_id_text(created->id);
    if (!id) co_return fail(ErrorKind::ServiceDown);
    co_return *std::move(id);
}

asio::awaitable<Outcome<void>> premiumize_delete_transfer(std::shared_ptr<ServiceClient> client,
                                                          std::string token, std::string id,
                                                          CancellationToken stop) {
    engine::Request request = post_form(
        service_url(client->context()->endpoints().premiumize, "transfer/delete"), {{"id", id}});
    auto done_call = bearer_call(client, token, std::move(request), stop,
                                 &premiumize::premiumize_answer_check<JsonValue>);
    auto done = co_await std::move(done_call);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Outcome<void>();
}

template <class T>
asio::awaitable<Outcome<T>> premiumize_ask(const Asking& asking, std::string_view path,
                                           FormPairs query) {
    engine::Request request = service_get(service_url(asking.endpoints().premiumize, path, query));
    bearer_auth(request, asking.token);
    auto calling =
        checked_call(std::move(request), asking.client->context(), ServiceKind::Premiumize,
                     &premiumize::premiumize_answer_check<T>, asking.stop);
    co_return co_await std::move(calling);
}

asio::awaitable<Outcome<std::vector<RemoteFile>>> premiumize_walk(const Asking& asking,
                                                                  std::string folder_id) {
    std::vector<std::pair<std::string, std::string>> stack{{std::move(folder_id), std::string()}};
    std::vector<RemoteFile> files;
    std::size_t walked = 0;
    while (!stack.empty()) {
        auto [id, prefix] = std::move(stack.back());
        stack.pop_back();
        if (++walked > folder_walk_limit) {
            co_return fail(other_error(
                fmt::format("the transfer holds more than {} folders, more than Harvel follows",
                            folder_walk_limit)));
        }
        auto checked = check_service_id(std::move(id));
        if (!checked) co_return std::unexpected(std::move(checked.error()));
        auto folder_call =
            premiumize_ask<premiumize::Folder>(asking, "folder/list", {{"id", *checked}});
        auto folder = co_await std::move(folder_call);
        if (!folder) co_return std::unexpected(std::move(folder.error()));
        for (auto& entry : folder->content) {
            std::string path = prefix.empty() ? entry.name : prefix + "/" + entry.name;
            if (entry.type == "folder") {
                stack.emplace_back(std::move(entry.id), std::move(path));
            } else {
                // One without a link is kept too: the hand-off names it
                // rather than end as if the torrent were whole.
                files.push_back(RemoteFile{
                    .path = std::move(path), .link = std::move(entry.link), .size = entry.size});
            }
        }
    }
    co_return files;
}

asio::awaitable<Outcome<TransferStep>> premiumize_poll(std::shared_ptr<ServiceClient> client,
                                                       std::string token, std::string id,
                                                       CancellationToken stop) {
    const Asking asking{std::move(client), std::move(token), std::move(stop)};
    auto list_call = premiumize_ask<premiumize::List>(asking, "transfer/list", {});
    auto list = co_await std::move(list_call);
    if (!list) co_return std::unexpected(std::move(list.error()));
    auto transfer = premiumize::premiumize_find_transfer(std::move(list->transfers), id);
    if (!transfer) co_return TransferFailed{error_of(ErrorKind::FileUnavailable)};
    if (auto ended = unless_ready(premiumize_transfer_step(*transfer))) co_return *std::move(ended);

    TorrentReady ready{.name = transfer->name, .files = {}};
    if (transfer->file_id) {
        auto checked = check_service_id(*transfer->file_id);
        if (!checked) co_return std::unexpected(std::move(checked.error()));
        auto item_call =
            premiumize_ask<premiumize::Item>(asking, "item/details", {{"id", *checked}});
        auto item = co_await std::move(item_call);
        if (!item) co_return std::unexpected(std::move(item.error()));
        // A lone file is named by the item's name; its path is not asked for.
        ready.files.push_back(
            RemoteFile{.path = item->name, .link = item->link, .size = item->size});
    } else if (transfer->folder_id) {
        auto walked_call = premiumize_walk(asking, *transfer->folder_id);
        auto walked = co_await std::move(walked_call);
        if (!walked) co_return std::unexpected(std::move(walked.error()));
        ready.files = *std::move(walked);
    }
    co_return ready;
}

}  // namespace

asio::awaitable<Outcome<std::string>> PremiumizeModule::submit_torrent(
    std::shared_ptr<ServiceClient> client, std::string link, CancellationToken stop) const {
    auto pending = with_token<std::string>(std::move(client), std::move(link), std::move(stop),
                                           &premiumize_create_transfer);
    co_return co_await std::move(pending);
}

// The transfer is found by its id in the list, so the id is not checked.
asio::awaitable<Outcome<TransferStep>> PremiumizeModule::poll_torrent(
    std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const {
    auto pending = with_token<TransferStep>(std::move(client), std::move(id), std::move(stop),
                                            &premiumize_poll);
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> PremiumizeModule::remove_torrent(
    std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const {
    auto checked = check_service_id(id);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    auto pending = with_token<void>(std::move(client), std::move(id), std::move(stop),
                                    &premiumize_delete_transfer);
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
