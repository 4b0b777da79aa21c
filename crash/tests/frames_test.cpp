// The bytes on the monitor's socket, read by the monitor's own frame
// reader from the other end of a socket pair: the header, the dump request,
// an AppState sent only when it changed, and a body too large to keep.

#include "crash/frames.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "crash/monitor_client.h"

namespace harvel::crash {
namespace {

// The application's end in a client, the monitor's end as a descriptor.
struct SocketPair {
    SocketPair() {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        client = std::make_unique<MonitorClient>(ends[0], 0);
        monitor = ends[1];
    }
    ~SocketPair() {
        if (monitor >= 0) ::close(monitor);
    }
    void close_monitor() {
        ::close(monitor);
        // Keeps the destructor from closing the same number again, when it may belong to another
        // descriptor.
        monitor = -1;
    }
    std::unique_ptr<MonitorClient> client;
    int monitor = -1;
};

std::string raw_bytes(int socket, std::size_t size) {
    std::string bytes(size, '\0');
    // MSG_WAITALL waits for all `size` bytes, since a stream may deliver them in pieces; a peer
    // that closes early gives a short count and fails here.
    EXPECT_EQ(::recv(socket, bytes.data(), size, MSG_WAITALL), static_cast<ssize_t>(size));
    return bytes;
}

TEST(Frames, HeaderAndDumpRequestBytes) {
    SocketPair pair;
    // Arrives as kind 8, low byte first, then zeros, as it has no body. The expected string is
    // given its length because it would otherwise end at the first zero byte.
    pair.client->send_answers_again();
    // Read before the monitor's stand-in starts: both read the one socket.
    EXPECT_EQ(raw_bytes(pair.monitor, 8), std::string("\x08\0\0\0\0\0\0\0", 8));
    // request_dump returns only once it is answered, so a second thread plays the monitor and
    // reads the whole request, header and context, before answering.
    std::thread answer([&] {
        raw_bytes(pair.monitor, 8 + crash_context_size);
        ::send(pair.monitor, "\x01\0\0\0\0\0\0\0", 8, 0);  // DumpDone
    });
    EXPECT_TRUE(pair.client->request_dump({.exception_pointers = 0x1122334455667788,
                                           .process_id = 0x0A0B0C0D,
                                           .thread_id = 7,
                                           .exception_code = simulated_exception_code}));
    answer.join();

    // 20 bytes, each number low byte first: 8 for the pointers, then 4 each for process, thread
    // and code, so 0x0CCA11ED ends the body as ED 11 CA 0C.
    const CrashContextBytes bytes = encode_crash_context({0x1122334455667788, 0x0A0B0C0D, 7, 0x0CCA11ED});
    const std::string body(bytes.data(), bytes.size());
    EXPECT_EQ(
        body,
        std::string("\x88\x77\x66\x55\x44\x33\x22\x11\x0D\x0C\x0B\x0A\x07\0\0\0\xED\x11\xCA\x0C",
                    20));
    EXPECT_EQ(decode_crash_context(body)->exception_code, simulated_exception_code);
    // One byte short, 19 instead of 20, is refused rather than read in part.
    EXPECT_FALSE(decode_crash_context(body.substr(1)));
}

TEST(Frames, ClosingIsABareHeaderAndAClosedConnectionEndsThePing) {
    SocketPair pair;
    // send_closing sends kind 9, then a ping, kind 2, and waits. No answer comes here, so it is
    // closing the monitor's end that lets this thread be joined.
    std::thread closing([&] { pair.client->send_closing(); });
    EXPECT_EQ(raw_bytes(pair.monitor, 8), std::string("\x09\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(raw_bytes(pair.monitor, 8), std::string("\x02\0\0\0\0\0\0\0", 8));
    pair.close_monitor();
    closing.join();
    EXPECT_FALSE(pair.client->ping_monitor());
}

TEST(Frames, AppStateGoesOutOnlyWhenItChanged) {
    SocketPair pair;
    const AppState state{5, 1, 2, {"a", "b"}, 1.5f};
    pair.client->send_app_state(state);
    pair.client->send_app_state(state);
    pair.client->send_app_state({5, 1, 2, {"b", "a"}, 1.5f});
    // NaN is unequal to itself, so the same state with a NaN scale counts as changed and goes out
    // both times, while the repeated first state went out once.
    pair.client->send_app_state({5, 1, 2, {"b", "a"}, NAN});
    pair.client->send_app_state({5, 1, 2, {"b", "a"}, NAN});
    pair.client->send_answers_again();

    std::vector<std::pair<std::uint32_t, std::string>> frames;
    // AnswersAgain serves as the end mark: without it the loop would block on a read after the
    // last state.
    while (frames.empty() || frames.back().first != frame_kind_of(MessageKind::AnswersAgain)) {
        auto frame = receive_frame(pair.monitor);
        ASSERT_TRUE(frame);
        frames.emplace_back(frame->kind, frame->body);
    }
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].second, *write_app_state(state));
    EXPECT_EQ(frames[1].second,
              R"({"downloads":5,"running":1,"queues":2,"windows":["b","a"],"scale":1.5})");
    EXPECT_EQ(frames[2].first, 10u);
    EXPECT_EQ(frames[3].second,
              R"({"downloads":5,"running":1,"queues":2,"windows":["b","a"],"scale":null})");
}

TEST(Frames, MonitorReadsOffABodyTooLargeAndStaysInStep) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // On a second thread, since a send larger than the socket's buffer blocks until the other end
    // reads.
    std::thread sender([&] {
        EXPECT_TRUE(send_frame(ends[0], 7, std::string(largest_monitor_body + 1, 'x')));
        EXPECT_TRUE(send_frame(ends[0], 7, std::string(largest_monitor_body, 'y')));
        EXPECT_TRUE(send_frame(ends[0], 2, {}));
        ::close(ends[0]);
    });
    // One byte over the limit: the kind is kept and the body read off. Left in the stream, its
    // bytes would be taken for the next header.
    const auto dropped = receive_frame(ends[1]);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->kind, 7u);
    EXPECT_TRUE(dropped->body_dropped);
    EXPECT_TRUE(dropped->body.empty());
    const auto kept = receive_frame(ends[1]);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->body_dropped);
    EXPECT_EQ(kept->body, std::string(largest_monitor_body, 'y'));
    const auto ping = receive_frame(ends[1]);
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->kind, 2u);
    EXPECT_FALSE(receive_frame(ends[1]));
    sender.join();
    ::close(ends[1]);
}

}  // namespace
}  // namespace harvel::crash
