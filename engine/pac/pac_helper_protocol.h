#pragma once
// What the program and its proxy-script helper (`harvel-pac`) say to each
// other over their socket pair, one JSON object a line: the request with the
// script and its limits, the helper's questions (a look-up, this computer's
// address, the clock) with their answers, and the last line, the script's
// answer or why there is none. Both sides build against this one file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace harvel::engine::pac_helper {

inline constexpr std::string_view program_name = "harvel-pac";
// The helper finds its end of the pair here.
inline constexpr int helper_fd = 3;
// A request carries the whole script; nothing else comes near this.
inline constexpr std::size_t max_line_bytes = 64 * 1024 * 1024;

// The fields of the lines, as both sides spell them.
namespace field {
inline constexpr const char* script = "script";
inline constexpr const char* url = "url";
inline constexpr const char* host = "host";
inline constexpr const char* memory = "memory";
inline constexpr const char* stack = "stack";
inline constexpr const char* budget_ms = "budget_ms";
inline constexpr const char* allowance_ms = "allowance_ms";
inline constexpr const char* ask = "ask";  // "resolve", "my_ip" or "now"
inline constexpr const char* text = "text";
inline constexpr const char* now_ms = "now_ms";
inline constexpr const char* offset_s = "offset_s";
inline constexpr const char* answer = "answer";
inline constexpr const char* error = "error";
}  // namespace field

inline constexpr std::string_view ask_resolve = "resolve";
inline constexpr std::string_view ask_my_ip = "my_ip";
inline constexpr std::string_view ask_now = "now";

// Why no line came.
enum class NoLine : std::uint8_t {
    Closed,    // the other side closed (or died)
    TimedOut,  // the time limit passed first
    Broken,    // a read error, or a line over max_line_bytes
};

// Lines read from one descriptor; bytes read past a line wait for the next.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its newline; `until` none: no time limit.
    std::expected<std::string, NoLine> next(
        std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

private:
    int fd_;
    std::string pending_;
};

// The line and its newline, all of it, never raising SIGPIPE.
bool write_line(int fd, std::string_view line);

// A message as one line; bytes that are not UTF-8 become U+FFFD, as the
// script engine would read them anyway.
std::string to_line(const nlohmann::json& message);

}  // namespace harvel::engine::pac_helper
