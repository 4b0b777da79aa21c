/*
 * Moves bytes over a non-blocking socket, through TLS when there is an SSL object, and holds each
 * transfer to a deadline. Reads and writes share one loop that tries the operation first and polls
 * only when it would block. The phase goes from between to head at a read's first bytes, to body
 * in head_read and back in expect_request, so the caller must make those two calls for each
 * request. A passed deadline leaves a text in failure_, which nothing here clears.
 */
#include "engine/serving/idle_timeout.h"

#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/error.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "engine/net/listen_socket.h"
#include "engine/serving/socket_wait.h"

namespace harvel::engine::serving {

namespace {

constexpr std::string_view late_head_text = "the request's head came too slowly";
constexpr std::string_view late_body_text = "the request's body came too slowly";

// SSL_read and SSL_write take an int length; a larger buffer is served in part, and the caller
// asks again.
int clamp_size(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace

IdleTimeout::IdleTimeout(SSL* ssl, int socket, const Deadlines& deadlines)
    : ssl_(ssl), socket_(socket), limits_(deadlines), last_(Clock::now()) {}

void IdleTimeout::expect_request() { phase_ = Phase::between; }

void IdleTimeout::head_read() {
    phase_ = Phase::body;
    phase_end_ = Clock::now() + limits_.body;
}

std::string IdleTimeout::remote_address() const {
    const auto peer = engine::peer_endpoint(socket_);
    return peer ? peer->address().to_string() : std::string();
}

IdleTimeout::Clock::time_point IdleTimeout::read_deadline() const {
    const Clock::time_point idle = last_ + limits_.idle;
    // Between requests phase_end_ is still the last request's, so it must not count. With last_ at
    // 10 s, an idle limit of 5 s and phase_end_ at 12 s, a body read stops at 12 s, not 15 s.
    return phase_ == Phase::between ? idle : std::min(idle, phase_end_);
}

bool IdleTimeout::wait(bool for_write, bool reading) {
    const Clock::time_point deadline = reading ? read_deadline() : last_ + limits_.idle;
    if (wait_for_socket(socket_, for_write ? POLLOUT : POLLIN, deadline) == Waited::ready) return true;
    // The text names the limit that ran out first, the phase's on a tie; writes have only the idle
    // limit.
    if (reading && phase_ != Phase::between && phase_end_ <= last_ + limits_.idle) {
        failure_ = phase_ == Phase::head ? late_head_text : late_body_text;
    } else {
        failure_ = idle_text;
    }
    return false;
}

IdleTimeout::Next IdleTimeout::next_after(int moved, bool reading) const {
    if (ssl_) {
        // Must directly follow the SSL call it judges. A TLS read may need to write and the
        // reverse, so the direction to wait for comes from here, not from `reading`.
        switch (SSL_get_error(ssl_, moved)) {
            case SSL_ERROR_WANT_READ: return Next::wait_read;
            case SSL_ERROR_WANT_WRITE: return Next::wait_write;
            case SSL_ERROR_ZERO_RETURN: return reading ? Next::end : Next::reset;
            default: return Next::reset;
        }
    }
    if (moved == 0) return reading ? Next::end : Next::reset;
    if (errno == EINTR) return Next::again;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return reading ? Next::wait_read : Next::wait_write;
    return Next::reset;
}

// One read or write (`step`), again after each wait the socket or the
// TLS library asks for: the bytes it moved, or 0 with `error` set.
template <class Step>
std::size_t IdleTimeout::transfer(const Step& step, bool reading, ErrorCode& error) {
    error = {};
    for (;;) {
        const int moved = step();
        if (moved > 0) {
            last_ = Clock::now();
            return static_cast<std::size_t>(moved);
        }
        const Next next = next_after(moved, reading);
        if (next == Next::again) continue;
        // A wait leaves last_ alone, so TLS records without application data do not extend the
        // deadline.
        if (next == Next::wait_read || next == Next::wait_write) {
            if (!wait(next == Next::wait_write, reading)) {
                error = boost::asio::error::timed_out;
                return 0;
            }
            continue;
        }
        last_ = Clock::now();
        error = next == Next::end ? ErrorCode(boost::asio::error::eof)
                                  : ErrorCode(boost::asio::error::connection_reset);
        return 0;
    }
}

std::size_t IdleTimeout::read(char* data, std::size_t size, ErrorCode& error) {
    const std::size_t got = transfer(
        [&] {
            if (ssl_) return SSL_read(ssl_, data, clamp_size(size));
            return static_cast<int>(::recv(socket_, data, static_cast<std::size_t>(clamp_size(size)), 0));
        },
        true, error);
    // The limit runs from the first bytes' arrival; later reads of the same head do not push it
    // back.
    if (got > 0 && phase_ == Phase::between) {
        phase_ = Phase::head;
        phase_end_ = last_ + limits_.head;
    }
    return got;
}

std::size_t IdleTimeout::write(const char* data, std::size_t size, ErrorCode& error) {
    // A connection past a limit gets no answer to what it sent too slowly.
    if (!failure_.empty()) {
        error = boost::asio::error::timed_out;
        return 0;
    }
    return transfer(
        [&] {
            if (ssl_) return SSL_write(ssl_, data, clamp_size(size));
            return static_cast<int>(::send(socket_, data, static_cast<std::size_t>(clamp_size(size)), MSG_NOSIGNAL));
        },
        false, error);
}

std::size_t IdleTimeout::or_throw(std::size_t done) const {
    if (last_error_) throw boost::system::system_error(last_error_);
    return done;
}

}  // namespace harvel::engine::serving
