// The connection's loop: heads and bodies read, each plan sent with its
// stalls, throttling and cuts, and a graceful close or a reset at the end.

#include "testing/detail/connection.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "testing/detail/text.h"

namespace harvel::testing::detail {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);

// Slices of body: large enough that serving is never the bottleneck of a
// benchmark, small enough to keep memory flat for any body size.
constexpr std::size_t kSliceSize = 64 * 1024;
constexpr std::size_t kMaxHeadSize = 64 * 1024;
// Request bodies beyond this are read and counted but not kept for echoing.
constexpr std::size_t kKeptBodyLimit = 8 * 1024 * 1024;
// Bounds for a client that never closes its end, so no close waits forever.
constexpr auto kDrainLimit = std::chrono::seconds(5);
constexpr auto kDeliveryLimit = std::chrono::seconds(10);
constexpr auto kDeliveryPoll = std::chrono::milliseconds(2);
// A throttled connection sends this many slices a second, so the rate looks
// smooth to a client measuring it.
constexpr std::uint64_t kThrottleSlicesPerSecond = 20;

Clock::time_point deadline_after(std::chrono::milliseconds wait) {
    if (wait == kUntilClientGivesUp) return Clock::time_point::max();
    return Clock::now() + wait;
}

class Connection {
  public:
    Connection(tcp::socket socket, std::shared_ptr<ServerCore> core, std::size_t index)
        : socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          core_(std::move(core)),
          index_(index),
          slice_(kSliceSize) {}

    asio::awaitable<void> run();

  private:
    asio::awaitable<bool> read_more();
    asio::awaitable<std::size_t> read_head();
    asio::awaitable<std::optional<std::uint64_t>> read_body(const RequestHead& head,
                                                            std::string& kept);
    asio::awaitable<bool> respond(const ResponsePlan& plan);
    asio::awaitable<bool> send_body(const ResponsePlan& plan);
    asio::awaitable<void> send_slice(std::size_t length, Framing framing);
    asio::awaitable<bool> pause_until(Clock::time_point deadline);
    asio::awaitable<void> close_gracefully();
    asio::awaitable<void> reset_after_delivery();
    void reset();

    tcp::socket socket_;
    asio::steady_timer timer_;
    std::shared_ptr<ServerCore> core_;
    std::size_t index_;
    std::string input_;  // received and not yet consumed
    std::array<char, 16 * 1024> scratch_{};
    std::vector<char> slice_;
};

asio::awaitable<void> Connection::run() {
    for (std::size_t n = 0;; ++n) {
        std::size_t head_size = co_await read_head();
        if (head_size == 0) co_return;
        std::string raw_head = input_.substr(0, head_size);
        input_.erase(0, head_size);
        auto head = parse_request_head(raw_head);
        if (!head) {
            co_await respond(plan_error(400, "malformed request head"));
            co_return;
        }
        // Without chunked request bodies the end of such a body is unknown.
        if (head->header("Transfer-Encoding")) {
            co_await respond(plan_error(501, "request bodies need a Content-Length"));
            co_return;
        }
        std::string kept_body;
        auto body_size = co_await read_body(*head, kept_body);
        if (!body_size) co_return;
        ResponsePlan plan = core_->answer({*head, raw_head, kept_body, *body_size, index_, n});
        const bool sent = co_await respond(plan);
        core_->answered();
        if (!sent) co_return;
    }
}

asio::awaitable<bool> Connection::read_more() {
    auto [ec, n] = co_await socket_.async_read_some(asio::buffer(scratch_), kNoThrow);
    if (ec) co_return false;
    input_.append(scratch_.data(), n);
    co_return true;
}

// Size of the next request head in `input_`, 0 when the connection ended.
asio::awaitable<std::size_t> Connection::read_head() {
    for (;;) {
        if (std::size_t end = find_head_end(input_)) co_return end;
        if (input_.size() > kMaxHeadSize) {
            co_await respond(plan_error(431, "request head too large"));
            co_return 0;
        }
        if (!co_await read_more()) co_return 0;
    }
}

// Total size of the request body, which is consumed; nullopt when the
// connection ended.
asio::awaitable<std::optional<std::uint64_t>> Connection::read_body(const RequestHead& head,
                                                                    std::string& kept) {
    auto length_text = head.header("Content-Length");
    if (!length_text) co_return 0;
    auto length = parse_uint(*length_text);
    if (!length) {
        co_await respond(plan_error(400, "bad Content-Length"));
        co_return std::nullopt;
    }
    auto expect = head.header("Expect");
    if (expect && iequals(*expect, "100-continue") && input_.size() < *length) {
        std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
        co_await asio::async_write(socket_, asio::buffer(proceed), asio::use_awaitable);
    }
    for (std::uint64_t left = *length;;) {
        auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, input_.size()));
        kept.append(input_, 0, std::min(n, kKeptBodyLimit - std::min(kKeptBodyLimit, kept.size())));
        input_.erase(0, n);
        left -= n;
        if (left == 0) co_return *length;
        if (!co_await read_more()) co_return std::nullopt;
    }
}

// False when the connection is finished after this answer.
asio::awaitable<bool> Connection::respond(const ResponsePlan& plan) {
    if (plan.reset_now) {
        reset();
        co_return false;
    }
    // g++ 12 miscompiles a co_await in the right operand of && (the frame is
    // resumed in a state it never saved), hence the plain ifs.
    if (plan.stall_head) {
        bool peer_waited = co_await pause_until(deadline_after(*plan.stall_head));
        if (!peer_waited) co_return false;
    }
    co_await asio::async_write(socket_, asio::buffer(plan.head), asio::use_awaitable);
    if (plan.send_body) {
        bool complete = co_await send_body(plan);
        if (!complete) co_return false;
    }
    if (!plan.keep_alive) {
        co_await close_gracefully();
        co_return false;
    }
    co_return true;
}

// False when the connection was cut or the peer went away.
asio::awaitable<bool> Connection::send_body(const ResponsePlan& plan) {
    const std::uint64_t end = plan.cut ? plan.cut->after : plan.length;
    std::optional<Stall> stall = plan.stall_body;
    if (stall && stall->after > end) stall.reset();
    const std::uint64_t slice_limit =
        plan.rate ? std::clamp<std::uint64_t>(plan.rate / kThrottleSlicesPerSecond, 1, kSliceSize)
                  : kSliceSize;
    auto paced_since = Clock::now();
    std::uint64_t paced_from = 0;

    for (std::uint64_t sent = 0;;) {
        if (stall && sent == stall->after) {
            if (!co_await pause_until(deadline_after(stall->duration))) co_return false;
            stall.reset();
            paced_since = Clock::now();  // no burst to catch up the stall
            paced_from = sent;
        }
        if (sent == end) break;
        std::uint64_t n = std::min(slice_limit, end - sent);
        if (stall) n = std::min(n, stall->after - sent);
        plan.body.read(plan.offset + sent, std::span(slice_.data(), n), plan.version);
        co_await send_slice(static_cast<std::size_t>(n), plan.framing);
        sent += n;
        if (plan.rate) {
            std::chrono::duration<double> due(static_cast<double>(sent - paced_from) /
                                              static_cast<double>(plan.rate));
            auto at = paced_since + std::chrono::duration_cast<Clock::duration>(due);
            if (!co_await pause_until(at)) co_return false;
        }
    }
    if (plan.cut) {
        if (plan.cut->kind == CutKind::Fin) {
            co_await close_gracefully();
        } else {
            co_await reset_after_delivery();
        }
        co_return false;
    }
    if (plan.framing == Framing::Chunked) {
        std::string_view last_chunk = "0\r\n\r\n";
        co_await asio::async_write(socket_, asio::buffer(last_chunk), asio::use_awaitable);
    }
    co_return true;
}

asio::awaitable<void> Connection::send_slice(std::size_t length, Framing framing) {
    asio::const_buffer data(slice_.data(), length);
    if (framing != Framing::Chunked) {
        co_await asio::async_write(socket_, data, asio::use_awaitable);
        co_return;
    }
    char size_line[24];
    int size_length = std::snprintf(size_line, sizeof size_line, "%zx\r\n", length);
    std::array<asio::const_buffer, 3> chunk{
        asio::buffer(size_line, static_cast<std::size_t>(size_length)), data,
        asio::buffer("\r\n", 2)};
    co_await asio::async_write(socket_, chunk, asio::use_awaitable);
}

// Waits while watching the peer: bytes it sends are kept for the next
// request, and its close ends the wait early (false), so a client that gives
// up on a stalled answer frees its connection.
asio::awaitable<bool> Connection::pause_until(Clock::time_point deadline) {
    if (deadline <= Clock::now()) co_return true;
    timer_.expires_at(deadline);
    for (;;) {
        auto [order, timer_ec, read_ec, n] =
            co_await asio::experimental::make_parallel_group(
                timer_.async_wait(asio::experimental::deferred),
                socket_.async_read_some(asio::buffer(scratch_), asio::experimental::deferred))
                .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
        if (order[0] == 0) co_return true;
        if (read_ec) co_return false;
        input_.append(scratch_.data(), n);
    }
}

// A FIN, then reading until the peer closes: closing with unread bytes
// would send a RST instead.
asio::awaitable<void> Connection::close_gracefully() {
    std::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    if (!ec) co_await pause_until(Clock::now() + kDrainLimit);
    socket_.close(ec);
}

// SO_LINGER 0 throws away whatever is still queued, so the bytes before the
// cut are first let through: the client then sees them all, then the RST.
asio::awaitable<void> Connection::reset_after_delivery() {
    auto give_up = Clock::now() + kDeliveryLimit;
    for (int queued = 1; Clock::now() < give_up;) {
        if (::ioctl(socket_.native_handle(), SIOCOUTQ, &queued) != 0 || queued == 0) break;
        timer_.expires_after(kDeliveryPoll);
        co_await timer_.async_wait(kNoThrow);
    }
    reset();
}

void Connection::reset() {
    std::error_code ec;
    socket_.set_option(asio::socket_base::linger(true, 0), ec);
    socket_.close(ec);
}

}  // namespace

asio::awaitable<void> serve_connection(tcp::socket socket, std::shared_ptr<ServerCore> core,
                                       std::size_t index) {
    struct Closed {
        ServerCore& core;
        std::size_t index;
        ~Closed() { core.connection_closed(index); }
    } closed{*core, index};
    try {
        Connection connection(std::move(socket), core, index);
        co_await connection.run();
    } catch (const std::exception&) {
        // The peer went away mid-write; nothing to answer any more.
    }
}

}  // namespace harvel::testing::detail
