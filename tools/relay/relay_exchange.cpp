#include "tools/relay/relay_exchange.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <array>

#include "tools/relay/relay_head.h"

namespace harvel::tools::relay {
namespace {

using asio::ip::tcp;
constexpr auto tuple = asio::experimental::as_tuple(asio::use_awaitable);
constexpr std::size_t copy_block_bytes = 8192;

asio::awaitable<bool> write_all(tcp::socket& socket, std::string_view bytes) {
    if (bytes.empty()) co_return true;
    auto [error, written] = co_await asio::async_write(socket, asio::buffer(bytes.data(), bytes.size()), tuple);
    co_return !error;
}

// Copies until `from` ends or fails; then `to` is told no more comes.
asio::awaitable<void> copy(tcp::socket& from, tcp::socket& to) {
    std::array<char, copy_block_bytes> block;
    while (true) {
        auto [error, read] = co_await from.async_read_some(asio::buffer(block), tuple);
        if (read > 0 && !co_await write_all(to, std::string_view(block.data(), read))) co_return;
        if (error) break;
    }
    asio::error_code ignored;
    to.shutdown(tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> client_to_upstream(std::shared_ptr<RelayPair> pair) { co_await copy(pair->client, pair->upstream); }

// The answer's heads: interim ones pass unchanged, the final one is made
// to close the connection, and 101 turns the rest into a plain copy.
asio::awaitable<void> answers_to_client(RelayPair& pair) {
    std::string buffer;
    std::array<char, head_block_bytes> block;
    while (true) {
        const auto length = head_length(buffer);
        if (!length) {
            if (buffer.size() > max_head_bytes) co_return;  // too long: nothing of it is passed on
            auto [error, read] = co_await pair.upstream.async_read_some(asio::buffer(block), tuple);
            buffer.append(block.data(), read);
            if (error && read == 0) {
                if (error == asio::error::eof && co_await write_all(pair.client, buffer)) {
                    asio::error_code ignored;
                    pair.client.shutdown(tcp::socket::shutdown_send, ignored);
                }
                co_return;
            }
            continue;
        }
        const std::string_view head = std::string_view(buffer).substr(0, *length);
        const std::uint16_t status = response_status(head);
        if (status >= 100 && status <= 199 && status != 101) {
            if (!co_await write_all(pair.client, head)) co_return;
            buffer.erase(0, *length);
            continue;
        }
        const std::string sent = status == 101 ? std::string(head) : rewrite_response_head(head);
        if (!co_await write_all(pair.client, sent) ||
            !co_await write_all(pair.client, std::string_view(buffer).substr(*length)))
            co_return;
        break;
    }
    co_await copy(pair.upstream, pair.client);
}

}  // namespace

void RelayPair::close_both() {
    asio::error_code ignored;
    client.close(ignored);
    upstream.close(ignored);
}

asio::awaitable<void> relay_serve_connection(std::shared_ptr<RelayPair> pair, bool rewrite, RelayWatch& watch,
                                             std::uint64_t noted) {
    RelayWatch::Subscription subscription;
    const std::weak_ptr<RelayPair> weak = pair;
    const bool watching = watch.subscribe(
        noted,
        [weak] {
            if (auto held = weak.lock()) asio::post(held->strand(), [held] { held->close_both(); });
        },
        subscription);
    if (watching) {
        asio::co_spawn(pair->strand(), client_to_upstream(pair), asio::detached);
        if (rewrite)
            co_await answers_to_client(*pair);
        else
            co_await copy(pair->upstream, pair->client);
        watch.unsubscribe(subscription);
    }
    pair->close_both();
}

}  // namespace harvel::tools::relay
