/*
 * Reads length-prefixed messages from one descriptor and writes one answer frame to the other for
 * each, keeping nothing between messages. serve_frames owns the framing and takes the answering as
 * a function; nmhost_browser_loop runs it with the JSON parser and the dispatcher plugged in. A
 * body that doesn't parse or is too long gets a refusal and the loop goes on, while a failed read
 * or write ends it.
 */
#include "nmhost/browser_loop.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "nmhost/answer.h"
#include "nmhost/dispatch.h"
#include "nmhost/message.h"

namespace harvel::nmhost {
namespace {

constexpr std::string_view early_end_text = "failed to fill whole buffer";

LoopError system_error(int code) { return LoopError{std::strerror(code)}; }

// How many bytes arrived before the input ended, or the read's error.
std::expected<std::size_t, LoopError> read_fully(int in, char* into, std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(in, into + got, wanted - got);
        if (read < 0) {
            // An interrupted read has taken no bytes, so the same read is simply tried again.
            if (errno == EINTR) continue;
            return std::unexpected(system_error(errno));
        }
        // The end of input is no error here: the caller compares the count with what it wanted and
        // decides what a short one means.
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}

// Drops `length` bytes, or fewer when the input ends first.
std::expected<void, LoopError> skip_body(int in, std::uint64_t length) {
    std::array<char, skip_buffer_size> buffer;
    while (length > 0) {
        // A length of 1,048,577 goes as 128 full pieces of 8192 bytes and a last piece of 1.
        const std::size_t piece = length < buffer.size() ? static_cast<std::size_t>(length) : buffer.size();
        auto got = read_fully(in, buffer.data(), piece);
        if (!got) return std::unexpected(got.error());
        // An early end still counts as success: serve_frames writes its refusal and then meets the
        // end at the next length.
        if (*got < piece) break;
        length -= piece;
    }
    return {};
}

std::expected<void, LoopError> write_all(int out, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(out, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(system_error(errno));
        }
        // A pipe may take only part: if 3 of 4 header bytes go out, the next round starts at the
        // fourth with size 1.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

std::string answer_for_body(std::string_view body) {
    auto message = parse_message(body);
    if (!message) return write_answer(refusal(why_refused, message.error().text));
    return write_answer(answer_message(*message));
}

}  // namespace

std::string bounded_answer(std::string body) {
    if (body.size() <= message_limit) return body;
    return write_answer(refusal(why_too_large, "an answer of " + std::to_string(body.size()) + " bytes"));
}

std::expected<void, LoopError> write_message(int out, std::string_view body) {
    // Native byte order, as the browsers read it.
    const auto length = static_cast<std::uint32_t>(body.size());
    char header[sizeof length];
    std::memcpy(header, &length, sizeof length);
    if (auto sent = write_all(out, header, sizeof header); !sent) return sent;
    return write_all(out, body.data(), body.size());
}

std::expected<void, LoopError> nmhost_browser_loop(int in, int out) {
    return serve_frames(in, out, answer_for_body);
}

std::expected<void, LoopError> serve_frames(int in, int out, const BodyAnswer& answer_body) {
    for (;;) {
        char header[sizeof(std::uint32_t)];
        auto got = read_fully(in, header, sizeof header);
        if (!got) return std::unexpected(got.error());
        if (*got < sizeof header) return {};
        std::uint32_t length = 0;
        std::memcpy(&length, header, sizeof length);

        std::string answer;
        // Tested before the body is allocated, so a huge length costs no more than the skip
        // buffer. The bytes must still be drained, or the next round would read them as a length.
        if (length > message_limit) {
            if (auto skipped = skip_body(in, length); !skipped) return skipped;
            answer = write_answer(refusal(why_too_large, "a message of " + std::to_string(length) + " bytes"));
        } else {
            std::string body(length, '\0');
            // A length of 0 reads nothing and hands an empty body to the answerer.
            auto filled = read_fully(in, body.data(), body.size());
            if (!filled) return std::unexpected(filled.error());
            if (*filled < body.size()) return std::unexpected(LoopError{std::string(early_end_text)});
            answer = bounded_answer(answer_body(body));
        }
        if (auto sent = write_message(out, answer); !sent) return sent;
    }
}

}  // namespace harvel::nmhost
