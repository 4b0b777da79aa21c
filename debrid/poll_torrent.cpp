// One question to a service about a torrent transfer, turned into a step:
// still running, failed, or ready with every file and its link.

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "debrid/alldebrid.h"
#include "debrid/premiumize.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "debrid/sign_in.h"
#include "debrid/torbox.h"
#include "debrid/torrent_requests.h"
#include "debrid/transfer_steps.h"
#include "debrid/unlock_steps.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::debrid {

namespace {

using json::JsonNode;

// A ready transfer's folders are each asked for (one request apiece); a
// transfer with more fails rather than end with files left out, and the
// bound keeps a service that names folders without end from holding the
// row for ever.
inline constexpr std::size_t folder_walk_limit = 10'000;

// Each poll takes this by value and keeps it in its own coroutine frame, while the request helpers
// below only refer to it. A helper must therefore be awaited before the poll that called it ends.
struct Asking {
    std::shared_ptr<ServiceClient> client;
    std::string token;
    CancellationToken stop;

    const Endpoints& endpoints() const { return client->context()->endpoints(); }
};

// A step that is running or failed ends the poll as it is.
std::optional<TransferStep> unless_ready(const TransferState& state) {
    if (const auto* running = std::get_if<InProgress>(&state)) return *running;
    if (const auto* failed = std::get_if<TransferFailed>(&state)) return *failed;
    // An empty result means the transfer is ready, and the poll goes on to collect files and
    // links.
    return std::nullopt;
}

// The query and form pairs are taken by value: an awaitable runs after the
// statement that made it, when a braced list of pairs is gone.
template <class T>
asio::awaitable<Outcome<T>> alldebrid_ask(const Asking& asking, std::string_view path,
                                          FormPairs pairs) {
    // `path` is only a view and is read once the awaitable runs, so callers must pass text that
    // lives that long, as the string literals here do.
    engine::Request request = post_form(service_url(asking.endpoints().alldebrid, path), pairs);
    bearer_auth(request, asking.token);
    auto calling = checked_call(std::move(request), asking.client->context(), ServiceKind::AllDebrid,
                                &alldebrid::alldebrid_answer_check<T>, asking.stop);
    co_return co_await std::move(calling);
}

// The pairs travel in the URL of a GET here, where `alldebrid_ask` posts them as a form.
template <class T>
asio::awaitable<Outcome<T>> premiumize_ask(const Asking& asking, std::string_view path,
                                           FormPairs query) {
    engine::Request request = service_get(service_url(asking.endpoints().premiumize, path, query));
    bearer_auth(request, asking.token);
    auto calling = checked_call(std::move(request), asking.client->context(), ServiceKind::Premiumize,
                                &premiumize::premiumize_answer_check<T>, asking.stop);
    co_return co_await std::move(calling);
}

// `authorized` decides whether the token is sent as a bearer header; the link request turns it off
// because it carries the token among its query pairs.
asio::awaitable<Outcome<JsonValue>> torbox_ask(const Asking& asking, std::string_view path,
                                               FormPairs query, bool authorized) {
    engine::Request request =
        service_get(engine::with_query_pairs(torbox::torbox_url(asking.endpoints(), path), query));
    if (authorized) bearer_auth(request, asking.token);
    auto pending = checked_call(std::move(request), asking.client->context(), ServiceKind::TorBox,
                                &torbox::torbox_answer_check, asking.stop);
    co_return co_await std::move(pending);
}

// Takes two requests: the magnet's status, then its files once the status is ready. An empty list
// from either one means the service has nothing under this id and ends as FileUnavailable, which
// also keeps `front()` from being called on an empty list.
asio::awaitable<Outcome<TransferStep>> alldebrid_poll(Asking asking, std::string id) {
    auto statuses_call =
        alldebrid_ask<alldebrid::Magnets>(asking, "v4.1/magnet/status", {{"id", id}});
    auto statuses = co_await std::move(statuses_call);
    if (!statuses) co_return std::unexpected(std::move(statuses.error()));
    if (statuses->magnets.statuses.empty()) co_return fail(ErrorKind::FileUnavailable);
    // This refers into `statuses`, which stays in the coroutine frame across the second request,
    // so the name can still be read from it at the end.
    const alldebrid::Status& magnet = statuses->magnets.statuses.front();
    if (auto ended = unless_ready(alldebrid_magnet_step(magnet))) co_return *std::move(ended);

    auto listed_call = alldebrid_ask<alldebrid::Files>(asking, "v4/magnet/files", {{"id[]", id}});
    auto listed = co_await std::move(listed_call);
    if (!listed) co_return std::unexpected(std::move(listed.error()));
    if (listed->magnets.empty()) co_return fail(ErrorKind::FileUnavailable);
    const alldebrid::FilesOf& files = listed->magnets.front();
    // The file listing can be accepted as a whole and still carry an error for this one magnet, so
    // the entry is checked before its files are used.
    if (files.error)
        co_return std::unexpected(
            alldebrid::alldebrid_error_kind(files.error->code, files.error->message));
    co_return TorrentReady{.name = magnet.filename,
                           .files = alldebrid::flatten_alldebrid_nodes(files.files)};
}

// Depth first, last-listed subfolder first; a folder's files before its
// subfolders'. More folders than the limit fail the walk, which names it.
asio::awaitable<Outcome<std::vector<RemoteFile>>> premiumize_walk(const Asking& asking,
                                                                  std::string folder_id) {
    // Each entry pairs a folder id with the path leading to it. The starting folder has an empty
    // path, so its own name is in no file's path: a file "a.mkv" in its subfolder "Extras" becomes
    // "Extras/a.mkv".
    std::vector<std::pair<std::string, std::string>> stack{{std::move(folder_id), std::string()}};
    std::vector<RemoteFile> files;
    std::size_t walked = 0;
    while (!stack.empty()) {
        // The pair is moved out before the pop destroys it, and it has to be a value because later
        // pushes may reallocate the stack.
        auto [id, prefix] = std::move(stack.back());
        stack.pop_back();
        // Counted before the request, so folder 10,000 is still asked for and folder 10,001 fails
        // the walk with no request sent; the files gathered so far are dropped.
        if (++walked > folder_walk_limit) {
            co_return fail(other_error(
                fmt::format("the transfer holds more than {} folders, more than Harvel follows", folder_walk_limit)));
        }
        // Subfolder ids come from the service's answers, so each one is checked before it goes
        // into a query.
        auto checked = check_service_id(std::move(id));
        if (!checked) co_return std::unexpected(std::move(checked.error()));
        auto folder_call =
            premiumize_ask<premiumize::Folder>(asking, "folder/list", {{"id", *checked}});
        auto folder = co_await std::move(folder_call);
        if (!folder) co_return std::unexpected(std::move(folder.error()));
        for (auto& entry : folder->content) {
            std::string path = prefix.empty() ? entry.name : prefix + "/" + entry.name;
            if (entry.type == "folder") {
                // Only queued here, and read on a later turn. With subfolders A then B, B and
                // everything beneath it is walked before A.
                stack.emplace_back(std::move(entry.id), std::move(path));
            } else if (!entry.link.empty()) {
                // An entry that is neither a folder nor has a link is left out without failing the
                // walk.
                files.push_back(RemoteFile{
                    .path = std::move(path), .link = std::move(entry.link), .size = entry.size});
            }
        }
    }
    co_return files;
}

// The list request names no id; the whole list comes back and the transfer is searched for in it.
// `id` is only compared, never sent.
asio::awaitable<Outcome<TransferStep>> premiumize_poll(Asking asking, std::string id) {
    auto list_call = premiumize_ask<premiumize::List>(asking, "transfer/list", {});
    auto list = co_await std::move(list_call);
    if (!list) co_return std::unexpected(std::move(list.error()));
    auto transfer = premiumize::premiumize_find_transfer(std::move(list->transfers), id);
    // A transfer that is gone from the list is reported as a failed step inside a successful
    // outcome, not through the outcome's error path.
    if (!transfer) co_return TransferFailed{error_of(ErrorKind::FileUnavailable)};
    if (auto ended = unless_ready(premiumize_transfer_step(*transfer))) co_return *std::move(ended);

    TorrentReady ready{.name = transfer->name, .files = {}};
    // A file id wins over a folder id when both are present; with neither, the transfer is ready
    // with an empty file list.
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

// One request reads the transfer, then one more per file fetches its link, in turn. The first link
// that fails ends the poll and drops those already fetched, so a ready step holds a link for every
// listed file.
asio::awaitable<Outcome<TransferStep>> torbox_poll(Asking asking, std::uint64_t id) {
    const std::string id_text = std::to_string(id);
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
        // The answer's data must be a plain string that parses as a URL; anything else fails with
        // the same fixed text. The link kept is the parsed URL's text, not the raw string.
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

// The order matters: the kind is settled first, then the id is checked, then the account signs in,
// so an id refused here costs no request. Real-Debrid branches off before both steps and is handed
// the client and id directly.
asio::awaitable<Outcome<TransferStep>> poll_service_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string id,
                                                            CancellationToken stop) {
    // Copied out because `client` is moved away below while the kind is still needed to choose the
    // poll.
    const ServiceKind kind = client->account().kind;
    if (kind == ServiceKind::MegaDebrid) co_return not_supported();
    if (kind == ServiceKind::RealDebrid)
        co_return co_await realdebrid_poll(std::move(client), std::move(id), stop);

    // Set only for TorBox, whose id must be a number.
    std::optional<std::uint64_t> torbox_id;
    if (kind == ServiceKind::TorBox) {
        auto parsed = torbox::torbox_parse_id(id);
        if (!parsed) co_return std::unexpected(std::move(parsed.error()));
        torbox_id = *parsed;
    } else if (kind == ServiceKind::AllDebrid) {
        // Premiumize ids skip this check, since its poll sends only the file and folder ids, which
        // it checks itself.
        auto checked = check_service_id(id);
        if (!checked) co_return std::unexpected(std::move(checked.error()));
    }
    // The client and the stop signal are copied here because both are moved into `asking`
    // afterwards.
    auto signing_in = service_sign_in(client, std::nullopt, stop);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::unexpected(std::move(token.error()));
    // Only the chosen arm of the conditional below runs, so `asking` and `id` are moved from once.
    // Its last arm takes every kind not named before it and dereferences `torbox_id`, so a kind
    // added to the enum needs its own arm or an earlier return.
    Asking asking{std::move(client), *std::move(token), std::move(stop)};
    // One awaitable, chosen first: g++ 12 mishandles co_await under case labels.
    auto pending = kind == ServiceKind::AllDebrid    ? alldebrid_poll(std::move(asking), std::move(id))
                   : kind == ServiceKind::Premiumize ? premiumize_poll(std::move(asking), std::move(id))
                                                     : torbox_poll(std::move(asking), *torbox_id);
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
