/*
 * Carries a batch of DNS questions over a stream that is already connected, and for TLS already
 * past its handshake. The questions leave in one write, then frames are read until each question
 * has its answer. The result follows the order of the questions, and the first stream or matching
 * error ends the batch, so a caller gets all the answers or an error text. There is no time limit
 * here. The stream and the queries are held by reference and must outlive the coroutine.
 */
#pragma once
// DNS over a stream (TCP, or TLS over TCP): each message goes with its
// length in two bytes ahead of it (RFC 1035 4.2.2). All questions go out at
// once; answers may come back in any order and are matched by their id.

#include <array>
#include <asio/buffer.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "engine/dns/detail/dns_message.h"

namespace harvel::engine::detail {

using Exchanged = std::expected<std::vector<DnsMessage>, std::string>;

std::string stream_error_text(const asio::error_code& error);

template <typename Stream>
asio::awaitable<Exchanged> framed_exchange(Stream& stream, const std::vector<DnsMessage>& queries) {
    std::vector<std::uint8_t> out;
    for (const DnsMessage& query : queries) {
        // High byte first: a query of 300 bytes is preceded by 1 and 44.
        out.push_back(static_cast<std::uint8_t>(query.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(query.size() & 0xff));
        out.insert(out.end(), query.begin(), query.end());
    }
    auto [write_error, written] = co_await asio::async_write(
        stream, asio::buffer(out), asio::experimental::as_tuple(asio::use_awaitable));
    if (write_error) co_return std::unexpected(stream_error_text(write_error));

    // Slot i belongs to queries[i], and an empty slot means that question is still open.
    std::vector<DnsMessage> answers(queries.size());
    std::size_t missing = queries.size();
    while (missing > 0) {
        std::array<std::uint8_t, 2> length{};
        auto [length_error, length_read] = co_await asio::async_read(
            stream, asio::buffer(length), asio::experimental::as_tuple(asio::use_awaitable));
        if (length_error) co_return std::unexpected(stream_error_text(length_error));
        // The shift binds tighter than the OR, so bytes 1 and 44 give 1 * 256 + 44 = 300.
        DnsMessage answer(static_cast<std::size_t>(length[0]) << 8 | length[1]);
        auto [body_error, body_read] = co_await asio::async_read(
            stream, asio::buffer(answer), asio::experimental::as_tuple(asio::use_awaitable));
        if (body_error) co_return std::unexpected(stream_error_text(body_error));
        const std::uint16_t id = message_id(answer);
        bool matched = false;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            // Filled slots are passed over, so a second answer with an id already served finds no
            // match and fails the batch.
            if (answers[i].empty() && message_id(queries[i]) == id) {
                answers[i] = std::move(answer);
                --missing;
                matched = true;
                break;
            }
        }
        if (!matched)
            co_return std::unexpected(std::string("the server answered a question not asked"));
    }
    co_return answers;
}

}  // namespace harvel::engine::detail
