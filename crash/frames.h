#pragma once
// The frames between the application and its crash monitor on their local
// socket: an 8-byte little-endian header (kind, body length) and the body.
// Kinds 0-3 are the dump exchange; the program's own messages ride on
// 4 + their number. The monitor sends only the answers Pong and DumpDone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace harvel::crash {

enum class FrameKind : std::uint32_t { DumpRequest = 0, DumpDone = 1, Ping = 2, Pong = 3 };

// Frame kind = message_frame_base + the message's number.
inline constexpr std::uint32_t message_frame_base = 4;

enum class MessageKind : std::uint32_t {
    Session = 1,
    Panic = 2,
    Freeze = 3,
    AnswersAgain = 4,
    Closing = 5,
    AppState = 6,
};

constexpr std::uint32_t frame_kind_of(MessageKind message) {
    return message_frame_base + static_cast<std::uint32_t>(message);
}

inline constexpr std::size_t frame_header_size = 8;

struct FrameHeader {
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
};

std::array<std::byte, frame_header_size> encode_header(FrameHeader header);
FrameHeader decode_header(const std::array<std::byte, frame_header_size>& bytes);

// The body of a DumpRequest: 20 bytes, little-endian, no padding.
struct CrashContext {
    std::uint64_t exception_pointers = 0;
    std::uint32_t process_id = 0;
    std::uint32_t thread_id = 0;
    std::uint32_t exception_code = 0;
};

inline constexpr std::size_t crash_context_size = 20;
// The exception code of a dump asked for without a crash (after a panic, on
// a freeze).
inline constexpr std::uint32_t simulated_exception_code = 0x0CCA11ED;

// Nothing allocated: the fatal-signal handler sends it too.
using CrashContextBytes = std::array<char, crash_context_size>;
CrashContextBytes encode_crash_context(const CrashContext& context);
std::optional<CrashContext> decode_crash_context(std::string_view body);

// Header and body in one gathered write. MSG_NOSIGNAL: a monitor that is
// gone gives an error here, never a SIGPIPE to the application.
std::expected<void, std::error_code> send_frame(int socket, std::uint32_t kind,
                                                std::string_view body);

// The answer's header: read into zeros, so a connection that closed (or a
// short read) reads as kind 0, which is no answer a waiter wants.
FrameHeader read_answer(int socket);

// A body longer than this is read off the connection and dropped as bad:
// no record comes near it, and the length is the peer's word.
inline constexpr std::uint32_t largest_monitor_body = 1024 * 1024;

struct ReceivedFrame {
    std::uint32_t kind = 0;
    std::string body;
    bool body_dropped = false;  // it was over largest_monitor_body
};

// The monitor's side: the next whole frame, or none when the connection
// ended or failed.
std::optional<ReceivedFrame> receive_frame(int socket);

}  // namespace harvel::crash
