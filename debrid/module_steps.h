#pragma once
// Steps the services' modules share: the account's token, a request sent
// with it as a bearer, a host list's longer time limit, and the reading of
// a transfer's state that ends a poll unless it is ready.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "debrid/client.h"
#include "debrid/remote_file.h"
#include "debrid/service_call.h"
#include "debrid/service_module.h"
#include "debrid/sign_in.h"
#include "model/settings/hoster.h"

namespace harvel::debrid {

// What a question about one transfer carries: the client, its token, the stop.
struct Asking {
    std::shared_ptr<ServiceClient> client;
    std::string token;
    CancellationToken stop;

    const Endpoints& endpoints() const { return client->context()->endpoints(); }
};

inline std::optional<std::chrono::seconds> left_if_ahead(std::int64_t left) {
    if (left <= 0) return std::nullopt;
    return std::chrono::seconds(left);
}

// A step that is running or failed ends the poll as it is.
inline std::optional<TransferStep> unless_ready(const TransferState& state) {
    if (const auto* running = std::get_if<InProgress>(&state)) return *running;
    if (const auto* failed = std::get_if<TransferFailed>(&state)) return *failed;
    return std::nullopt;
}

inline asio::awaitable<Outcome<std::string>> signed_in_token(std::shared_ptr<ServiceClient> client,
                                                             CancellationToken stop) {
    auto pending = service_sign_in(std::move(client), std::nullopt, std::move(stop));
    co_return co_await std::move(pending);
}

// One of a service's own requests once the client has its token; `text`
// is the link or the id it is about.
template <class T>
using TokenAsk = asio::awaitable<Outcome<T>> (*)(std::shared_ptr<ServiceClient> client,
                                                 std::string token, std::string text,
                                                 CancellationToken stop);

template <class T>
asio::awaitable<Outcome<T>> with_token(std::shared_ptr<ServiceClient> client, std::string text,
                                       CancellationToken stop, TokenAsk<T> ask) {
    auto signing = signed_in_token(client, stop);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto pending = ask(std::move(client), *std::move(token), std::move(text), std::move(stop));
    co_return co_await std::move(pending);
}

// One request with the token as a bearer, paced as the client's service.
template <class T>
asio::awaitable<Outcome<T>> bearer_call(std::shared_ptr<ServiceClient> client, std::string token,
                                        engine::Request request, CancellationToken stop,
                                        FrameReader<T> check) {
    bearer_auth(request, token);
    auto calling =
        checked_call(std::move(request), client->context(), client->account().kind, check, stop);
    co_return co_await std::move(calling);
}

// The client's token, then one GET with it.
template <class T>
asio::awaitable<Outcome<T>> signed_get(std::shared_ptr<ServiceClient> client, Url url,
                                       FrameReader<T> read) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto calling = bearer_call(client, *token, service_get(std::move(url)), {}, read);
    co_return co_await std::move(calling);
}

// A host list's request, under its own time limit.
inline asio::awaitable<Outcome<HostList>> host_list_call(engine::Request request,
                                                         std::shared_ptr<ServiceClient> client,
                                                         FrameReader<HostList> read) {
    auto calling = checked_call(std::move(request), client->context(), client->account().kind, read,
                                {}, host_list_time_limit);
    co_return co_await std::move(calling);
}

// Every hoster's domains, in the service's order.
inline HostList hoster_domains(std::vector<model::Hoster> hosters) {
    HostList hosts;
    for (auto& hoster : hosters)
        for (auto& domain : hoster.domains) hosts.push_back(std::move(domain));
    return hosts;
}

}  // namespace harvel::debrid
