#pragma once
// Reading the lines of one connection within its limits: each read waits
// 250 ms, every line must be complete within 3 s of the connect, and a line
// longer than the limit is not kept, so a peer makes the server hold at
// most the limit and one read buffer.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace harvel::ipc::detail {

inline constexpr std::chrono::milliseconds read_wait{250};
inline constexpr std::chrono::seconds line_time{3};
inline constexpr std::size_t line_limit = 2'101'248;
inline constexpr std::size_t read_buffer_size = 65'536;

enum class LineEnd {
    Line,      // a line, without its line feed (or all the peer sent before closing)
    TooLarge,  // over the limit
    Silent,    // the time ran out or the read failed: end without an answer
};

struct LineRead {
    LineEnd end = LineEnd::Silent;
    std::string line;
};

class LineReader {
public:
    LineReader(int handle, std::chrono::steady_clock::time_point connected)
        : handle_(handle), connected_(connected), buffer_(read_buffer_size) {}

    // The next line. Bytes after its line feed wait for the next call.
    LineRead next();

private:
    int handle_;
    std::chrono::steady_clock::time_point connected_;
    std::vector<char> buffer_;
    std::string pending_;
    bool closed_ = false;
};

}  // namespace harvel::ipc::detail
