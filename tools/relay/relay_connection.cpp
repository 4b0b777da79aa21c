#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <array>
#include <optional>

#include "engine/dns/detail/tcp_connect.h"
#include "engine/dns/detail/within.h"
#include "engine/dns/lookup_error.h"
#include "engine/dns/name_lookup.h"
#include "tools/relay/relay_exchange.h"
#include "tools/relay/relay_head.h"
#include "tools/relay/relay_shared.h"

namespace harvel::tools::relay {
namespace {

using asio::ip::tcp;
constexpr auto tuple = asio::experimental::as_tuple(asio::use_awaitable);

// Counted among the unproven until the password is shown or the connection ends.
class UnprovenMark {
public:
    explicit UnprovenMark(std::atomic<std::size_t>& count) : count_(&count) {}
    UnprovenMark(const UnprovenMark&) = delete;
    UnprovenMark& operator=(const UnprovenMark&) = delete;
    ~UnprovenMark() { proven(); }
    void proven() {
        if (count_ != nullptr) count_->fetch_sub(1);
        count_ = nullptr;
    }

private:
    std::atomic<std::size_t>* count_;
};

struct HeadRead {
    std::string head;
    std::string behind;  // the body's or the tunnel's first bytes
};

// None when the tool ends first, reading fails, the head grows too long or
// the login time runs out (the timer closes the socket).
asio::awaitable<std::optional<HeadRead>> read_request_head(tcp::socket& client) {
    std::string buffer;
    std::array<char, head_block_bytes> block;
    while (true) {
        if (const auto length = head_length(buffer))
            co_return HeadRead{buffer.substr(0, *length), buffer.substr(*length)};
        if (buffer.size() > max_head_bytes) co_return std::nullopt;
        auto [error, read] = co_await client.async_read_some(asio::buffer(block), tuple);
        if (error || read == 0) co_return std::nullopt;
        buffer.append(block.data(), read);
    }
}

asio::awaitable<void> reply(tcp::socket& client, std::string bytes) {
    co_await asio::async_write(client, asio::buffer(bytes), tuple);
    asio::error_code ignored;
    client.shutdown(tcp::socket::shutdown_send, ignored);
}

std::string endpoint_text(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

std::string socket_error_text(const engine::SocketError& error) {
    if (!error.message.empty() || error.adapter) return error.text();
    return error.code.message() + " (os error " + std::to_string(error.code.value()) + ")";
}

// The first address that answers within its time, on the pair's strand.
asio::awaitable<std::optional<std::string>> connect_upstream(RelayPair& pair, const RelayTarget& target,
                                                             const ToolNetwork& network) {
    // Called apart from the co_await: g++ 12 destroys an awaited call's
    // temporaries twice.
    auto looking_up =
        engine::resolve_host(target.host, target.port, network.dns, {}, network.binding, engine::DnsHooks{});
    auto addresses = co_await std::move(looking_up);
    if (!addresses) co_return engine::lookup_error_text(addresses.error());
    std::string failure = target.host + " has no address";
    for (const auto& address : *addresses) {
        const tcp::endpoint endpoint(address, target.port);
        auto connecting = engine::detail::connect_through_binding(network.binding, endpoint);
        auto timed = engine::detail::within(engine::detail::Limit(connect_time), std::move(connecting));
        auto attempt = co_await std::move(timed);
        if (!attempt) {
            failure = endpoint_text(endpoint) + " didn't answer";
            continue;
        }
        if (!*attempt) {
            failure = socket_error_text(attempt->error());
            continue;
        }
        asio::error_code error;
        const auto protocol = endpoint.protocol();
        const int fd = (**attempt)->release(error);
        if (error) {
            failure = error.message();
            continue;
        }
        pair.upstream.assign(protocol, fd, error);
        if (error) {
            ::close(fd);
            failure = error.message();
            continue;
        }
        co_return std::nullopt;
    }
    co_return failure;
}

asio::awaitable<void> serve(std::shared_ptr<RelayPair> pair, RelayShared& shared, UnprovenMark& mark) {
    const std::uint64_t noted = shared.watch.version();
    asio::steady_timer login(pair->strand(), login_time);
    login.async_wait([weak = std::weak_ptr<RelayPair>(pair)](const asio::error_code& error) {
        if (auto held = weak.lock(); held && !error) held->close_both();
    });
    auto read = co_await read_request_head(pair->client);
    login.cancel();
    if (!read) co_return;
    const auto head = parse_request_head(read->head);
    std::optional<std::string> refusal;
    std::optional<RelayTarget> target;
    if (!head) {
        refusal = relay_error_reply(400, "Bad Request");
    } else if (!proxy_authorized(*head, shared.password)) {
        refusal = std::string(proxy_login_reply);
    } else {
        mark.proven();
        target = relay_target(*head);
        if (!target) refusal = relay_error_reply(400, "Bad Request");
    }
    if (!refusal) {
        const ToolNetwork network = shared.network();
        auto connecting = connect_upstream(*pair, *target, network);
        if (auto failure = co_await std::move(connecting)) refusal = relay_error_reply(502, *failure);
    }
    if (refusal) {
        auto replying = reply(pair->client, std::move(*refusal));
        co_await std::move(replying);
        co_return;
    }
    asio::error_code ignored;
    pair->client.set_option(tcp::no_delay(true), ignored);
    pair->upstream.set_option(tcp::no_delay(true), ignored);
    const std::string_view first = target->request ? std::string_view(*target->request) : std::string_view();
    if (target->request) {
        auto [error, written] = co_await asio::async_write(pair->upstream, asio::buffer(first.data(), first.size()), tuple);
        if (error) co_return;
    } else {
        auto [error, written] = co_await asio::async_write(pair->client, asio::buffer(tunnel_reply.data(), tunnel_reply.size()), tuple);
        if (error) co_return;
    }
    if (!read->behind.empty()) {
        auto [error, written] = co_await asio::async_write(pair->upstream, asio::buffer(read->behind), tuple);
        if (error) co_return;
    }
    auto serving = relay_serve_connection(pair, target->request.has_value(), shared.watch, noted);
    co_await std::move(serving);
}

}  // namespace

asio::awaitable<void> relay_connection(tcp::socket client, std::shared_ptr<RelayShared> shared) {
    UnprovenMark mark(shared->unproven);
    asio::error_code ignored;
    client.set_option(tcp::no_delay(true), ignored);
    auto pair = std::make_shared<RelayPair>(std::move(client));
    auto serving = serve(pair, *shared, mark);
    co_await std::move(serving);
    pair->close_both();
}

}  // namespace harvel::tools::relay
