#pragma once
// Reading the lines of one connection within its limits: every line must be
// complete within 500 ms of the peer's first byte and 1 s of the connect
// (a client on this machine sends its hello and request at once; a peer
// that holds a slot longer is not one), and a line longer than the limit is
// not kept, so a peer makes the server hold at most the limit and one read
// buffer.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ipc/detail/socket.h"

namespace harvel::ipc::detail {

inline constexpr std::chrono::milliseconds read_wait{250};
inline constexpr std::chrono::milliseconds time_after_first_byte{500};
inline constexpr std::chrono::seconds time_after_connect{1};
inline constexpr std::size_t line_limit = 2'101'248;
inline constexpr std::size_t read_buffer_size = 65'536;

enum class LineEnd {
    Line,      // a line, without its line feed (or all the peer sent before closing)
    TooLarge,  // over the limit
    Silent,    // the read failed: end without an answer
    TooLate,   // the time ran out: end without an answer
};

struct LineRead {
    LineEnd end = LineEnd::Silent;
    std::string line;
};

class LineReader {
public:
    // `heard` is called once, when the first byte comes.
    LineReader(int handle, std::chrono::steady_clock::time_point connected, std::function<void()> heard = {})
        : handle_(handle), deadline_(connected + time_after_connect), heard_(std::move(heard)),
          buffer_(read_buffer_size) {}

    // The next line. Bytes after its line feed wait for the next call.
    LineRead next();

private:
    // Reads what comes within the deadline; the first byte may bring it
    // nearer.
    ReadSome read_within_deadline();

    int handle_;
    std::chrono::steady_clock::time_point deadline_;
    std::function<void()> heard_;
    bool heard_first_ = false;
    std::vector<char> buffer_;
    std::string pending_;
    bool closed_ = false;
};

}  // namespace harvel::ipc::detail
