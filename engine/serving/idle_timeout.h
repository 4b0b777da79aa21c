#pragma once
// A served connection, TLS or plain TCP, as a stream of Beast's
// (SyncReadStream and SyncWriteStream). A read or a write waits at most
// the idle limit from the last one that completed; a request's head must
// also be complete within its limit of the request's first byte, and its
// body within its limit of the head's end. A wait past a limit fails the
// operation, and the server then closes the connection.

#include <openssl/ssl.h>

#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/serving/deadlines.h"

namespace harvel::engine::serving {

inline constexpr std::string_view idle_text = "the connection was idle too long";

class IdleTimeout final {
public:
    using Clock = std::chrono::steady_clock;
    using ErrorCode = boost::system::error_code;

    // `ssl` is handshaken on the non-blocking `socket`, or null for plain
    // TCP on it; neither is owned.
    IdleTimeout(SSL* ssl, int socket, const Deadlines& deadlines);

    // The next read waits for a new request's first byte.
    void expect_request();
    // The head has been read; what follows is its body.
    void head_read();
    // Why an operation failed on a limit, after which every write fails
    // too; empty otherwise.
    std::string_view failure() const { return failure_; }
    // The peer's address as text; empty when the system cannot tell it.
    std::string remote_address() const;
    const Deadlines& deadlines() const { return limits_; }

    // Into the first buffer with room; the end of the stream is
    // boost::asio::error::eof.
    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, ErrorCode& error) {
        for (auto at = boost::asio::buffer_sequence_begin(buffers); at != boost::asio::buffer_sequence_end(buffers);
             ++at) {
            const boost::asio::mutable_buffer buffer(*at);
            if (buffer.size() > 0) return read(static_cast<char*>(buffer.data()), buffer.size(), error);
        }
        error = {};
        return 0;
    }
    // From the first buffer that is not empty.
    template <class Buffers>
    std::size_t write_some(const Buffers& buffers, ErrorCode& error) {
        for (auto at = boost::asio::buffer_sequence_begin(buffers); at != boost::asio::buffer_sequence_end(buffers);
             ++at) {
            const boost::asio::const_buffer buffer(*at);
            if (buffer.size() > 0) return write(static_cast<const char*>(buffer.data()), buffer.size(), error);
        }
        error = {};
        return 0;
    }
    // The forms that throw, which the stream concepts ask for as well.
    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        return or_throw(read_some(buffers, last_error_));
    }
    template <class Buffers>
    std::size_t write_some(const Buffers& buffers) {
        return or_throw(write_some(buffers, last_error_));
    }

private:
    enum class Phase { between, head, body };
    // What a read or a write that moved nothing asks for next.
    enum class Next { again, wait_read, wait_write, end, reset };
    Next next_after(int moved, bool reading) const;
    template <class Step>
    std::size_t transfer(const Step& step, bool reading, ErrorCode& error);
    std::size_t read(char* data, std::size_t size, ErrorCode& error);
    std::size_t write(const char* data, std::size_t size, ErrorCode& error);
    std::size_t or_throw(std::size_t done) const;
    // Waits for the socket to read or write; false once a limit has passed.
    bool wait(bool for_write, bool reading);
    Clock::time_point read_deadline() const;

    SSL* ssl_;
    int socket_;
    Deadlines limits_;
    Clock::time_point last_;
    Phase phase_ = Phase::between;
    Clock::time_point phase_end_{};
    std::string_view failure_;
    ErrorCode last_error_;
};

}  // namespace harvel::engine::serving
