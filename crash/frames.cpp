/*
 * Turns frame headers and crash contexts into little-endian bytes and back, and moves whole frames
 * over a stream socket. send_frame puts a header and its body out together, receive_frame takes in
 * the next whole frame, and read_answer takes a header alone. The calls share nothing but the
 * connection's position, so a reader has to consume every byte a header announces; otherwise the
 * next header would be read from the middle of a body.
 */
#include "crash/frames.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace harvel::crash {
namespace {

// Shifting instead of copying memory fixes the byte order whatever the host's is: 0x01020304 is
// stored as 04 03 02 01, and get_u32 puts it together again the same way.
void put_u32(std::byte* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>(value >> (8 * i));
}

void put_u64(std::byte* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::byte>(value >> (8 * i));
}

std::uint32_t get_u32(const std::byte* at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::to_integer<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

std::uint64_t get_u64(const std::byte* at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::to_integer<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

std::error_code last_error() { return {errno, std::system_category()}; }

// Fills `size` bytes; false at the end of the connection or on an error.
bool receive_exactly(int socket, void* into, std::size_t size) {
    auto* at = static_cast<char*>(into);
    // A size of 0 returns true without touching the socket, so a frame with an empty body does not
    // block here.
    while (size > 0) {
        // MSG_WAITALL may still come back short, for instance after a signal, so the loop carries
        // on behind what has arrived.
        const ssize_t got = ::recv(socket, at, size, MSG_WAITALL);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Reads the bytes in pieces so that memory use stays at 64 KiB whatever length was announced:
// 150000 bytes go as 65536, 65536 and 18928.
bool skip_bytes(int socket, std::uint32_t length) {
    constexpr std::size_t piece = 64 * 1024;
    std::string scratch(piece, '\0');
    while (length > 0) {
        const std::size_t size = std::min<std::size_t>(length, piece);
        if (!receive_exactly(socket, scratch.data(), size)) return false;
        length -= static_cast<std::uint32_t>(size);
    }
    return true;
}

}  // namespace

std::array<std::byte, frame_header_size> encode_header(FrameHeader header) {
    std::array<std::byte, frame_header_size> bytes{};
    put_u32(bytes.data(), header.kind);
    put_u32(bytes.data() + 4, header.length);
    return bytes;
}

FrameHeader decode_header(const std::array<std::byte, frame_header_size>& bytes) {
    return {get_u32(bytes.data()), get_u32(bytes.data() + 4)};
}

CrashContextBytes encode_crash_context(const CrashContext& context) {
    std::array<std::byte, crash_context_size> bytes{};
    put_u64(bytes.data(), context.exception_pointers);
    put_u32(bytes.data() + 8, context.process_id);
    put_u32(bytes.data() + 12, context.thread_id);
    put_u32(bytes.data() + 16, context.exception_code);
    CrashContextBytes body{};
    std::memcpy(body.data(), bytes.data(), body.size());
    return body;
}

std::optional<CrashContext> decode_crash_context(std::string_view body) {
    // The reads below use fixed offsets up to byte 20, so any other size is refused before the
    // first of them.
    if (body.size() != crash_context_size) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::byte*>(body.data());
    return CrashContext{get_u64(bytes), get_u32(bytes + 8), get_u32(bytes + 12),
                        get_u32(bytes + 16)};
}

std::expected<void, std::error_code> send_frame(int socket, std::uint32_t kind,
                                                std::string_view body) {
    // The header has 32 bits for the length; a larger body would be cut by the cast and leave the
    // receiver out of step.
    if (body.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(std::make_error_code(std::errc::message_size));
    }
    auto header = encode_header({kind, static_cast<std::uint32_t>(body.size())});
    iovec parts[2] = {{header.data(), header.size()},
                      {const_cast<char*>(body.data()), body.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = body.empty() ? 1 : 2;
    // A blocking stream socket may still take a large frame in pieces (a
    // signal between them): send what is left.
    while (true) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return std::unexpected(last_error());
        auto left = static_cast<std::size_t>(sent);
        // Drops the parts that went out whole, then moves into the one that did not. With an
        // 8-byte header, a 100-byte body and 50 bytes sent, the header is dropped, 42 is left
        // over, and the body goes on at byte 42 with 58 to send.
        while (message.msg_iovlen > 0 && left >= message.msg_iov[0].iov_len) {
            left -= message.msg_iov[0].iov_len;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
        if (message.msg_iovlen == 0) return {};
        message.msg_iov[0].iov_base = static_cast<char*>(message.msg_iov[0].iov_base) + left;
        message.msg_iov[0].iov_len -= left;
    }
}

FrameHeader read_answer(int socket) {
    std::array<std::byte, frame_header_size> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::recv(socket, bytes.data() + got, bytes.size() - got, MSG_WAITALL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < bytes.size()) return {};
    return decode_header(bytes);
}

std::optional<ReceivedFrame> receive_frame(int socket) {
    std::array<std::byte, frame_header_size> bytes{};
    if (!receive_exactly(socket, bytes.data(), bytes.size())) return std::nullopt;
    const FrameHeader header = decode_header(bytes);
    ReceivedFrame frame{header.kind, {}, false};
    // Checked before the resize, so an announced length alone cannot cause a huge allocation. The
    // body is still read off, which leaves the connection at the next header, and the caller gets
    // the kind with body_dropped set.
    if (header.length > largest_monitor_body) {
        if (!skip_bytes(socket, header.length)) return std::nullopt;
        frame.body_dropped = true;
        return frame;
    }
    frame.body.resize(header.length);
    if (!receive_exactly(socket, frame.body.data(), frame.body.size())) return std::nullopt;
    return frame;
}

}  // namespace harvel::crash
