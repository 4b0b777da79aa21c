#pragma once
// The native-messaging loop on raw descriptors: each message a 4-byte
// length in the machine's byte order and that many bytes of JSON, each
// answered in order with one frame. Raw descriptors, not stdio, so nothing
// buffered or printed can slip between the frames.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace harvel::nmhost {

// Browsers send at most this much to a host in one message they want
// read, and take no more than this from it.
inline constexpr std::uint32_t message_limit = 1024 * 1024;
// A longer message is dropped through a buffer of this size.
inline constexpr std::size_t skip_buffer_size = 8 * 1024;

struct LoopError {
    std::string text;  // the system's text of the failed read or write

    std::string user_text() const { return text; }
};

// Until the input ends before or inside a length (success), or a read,
// an early end inside a body or a write fails.
std::expected<void, LoopError> nmhost_browser_loop(int in, int out);

// The same loop with each body read answered by `answer`: the frames
// apart from what the host does with a message.
using BodyAnswer = std::function<std::string(std::string_view body)>;
std::expected<void, LoopError> serve_frames(int in, int out, const BodyAnswer& answer);

// The length, then the body, retrying interrupted and partial writes.
std::expected<void, LoopError> write_message(int out, std::string_view body);

// The answer's text as it may go out: one longer than `message_limit`
// becomes the refusal that names its size.
std::string bounded_answer(std::string body);

}  // namespace harvel::nmhost
