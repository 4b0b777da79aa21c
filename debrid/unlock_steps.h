#pragma once
// What the services' unlock steps share: the direct link's checks, the
// data model's rules for names and sizes, and one request renewed once
// with a new token.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "debrid/sign_in.h"
#include "debrid/unlock.h"

namespace harvel::debrid {

// The text as an http or https address, else Other with `failure_text`.
Outcome<Url> direct_url(std::string_view text, std::string_view failure_text);
std::optional<std::uint64_t> positive_size(std::int64_t size);
std::optional<std::string> given_name(std::optional<std::string> name);
// The part after the last "/" (all of it without one).
std::string last_part(std::string_view path);

DebridError cancelled_error();
// A failure that says the service does not take the link is the outcome
// none; any other stays the failure.
UnlockOutcome none_or(Failure failure);

struct UnlockCall {
    std::shared_ptr<ServiceClient> client;
    std::string token;
    std::string link;
    UnlockProgress progress;
    engine::CancellationToken stop;
};

inline bool refused_token(const Failure& failure) {
    const auto* error = std::get_if<DebridError>(&failure);
    return error && error->kind == ErrorKind::SignIn;
}

template <class T>
using Ask = asio::awaitable<Outcome<T>> (*)(const UnlockCall&);

// One request, and once more with a new token when the first was refused
// and the credential can buy another.
template <class T>
asio::awaitable<Outcome<T>> with_token_renewal(UnlockCall call, Ask<T> ask) {
    auto asking = ask(call);
    Outcome<T> first = co_await std::move(asking);
    if (first || !refused_token(first.error()) ||
        std::holds_alternative<model::TokenCredential>(call.client->account().credential))
        co_return first;
    auto renewing = service_sign_in(call.client, call.token, call.stop);
    Outcome<std::string> token = co_await std::move(renewing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    call.token = *std::move(token);
    auto again = ask(call);
    co_return co_await std::move(again);
}

}  // namespace harvel::debrid
