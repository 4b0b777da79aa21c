#pragma once
// The stdio line transport. A reader thread takes standard input line by
// line and hands each line to the protocol thread; the writer puts each
// answer out whole, as one line. A line over 16 MiB is dropped up to its
// line feed rather than buffered, and told to the protocol thread as such,
// so that it is answered and the next line is served.

#include <cstddef>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace harvel::mcp {

inline constexpr std::size_t line_limit = std::size_t{16} << 20;

// A line as the transport cut it; none for a line longer than the limit,
// which was skipped whole.
using CutLine = std::optional<std::string>;

// Splits a byte stream into lines: a line feed ends a line, a carriage
// return just before it and a byte-order mark at its start are dropped,
// and a line longer than the limit is skipped whole, holding no more than
// the limit meanwhile.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t limit = line_limit) : limit_(limit) {}
    // Each complete line of `bytes` goes to `line`.
    void feed(std::string_view bytes, const std::function<void(CutLine)>& line);
    // What is left when the stream ends without a last line feed (none
    // when nothing is); a skipped line cut short by the end is told too.
    std::optional<CutLine> finish();

private:
    std::string cleaned(std::string line) const;

    std::size_t limit_;
    std::string pending_;
    bool skipping_ = false;
};

// Reads `descriptor` on a thread of its own ("mcp stdin"); `line` gets each
// line and `ended` is called once at the end of input or a read failure.
// Destroying it stops the thread even while the input stays open.
class StdinReader {
public:
    StdinReader(int descriptor, std::function<void(CutLine)> line, std::function<void()> ended);
    ~StdinReader();
    StdinReader(const StdinReader&) = delete;
    StdinReader& operator=(const StdinReader&) = delete;

    // False when the thread could not be set up.
    bool started() const { return thread_.joinable(); }

private:
    void run(std::function<void(CutLine)> line, std::function<void()> ended);

    int descriptor_;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
};

// Whole lines of compact JSON, keys in byte order, to one descriptor.
class LineWriter {
public:
    explicit LineWriter(int descriptor) : descriptor_(descriptor) {}
    // False once a write has failed.
    bool write(const nlohmann::json& message);
    std::string failure() const;

private:
    int descriptor_;
    mutable std::mutex lock_;
    int error_ = 0;
};

}  // namespace harvel::mcp
