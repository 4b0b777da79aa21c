// The dump server with the application played by a forked child of this
// test (this process is its monitor): its dump requests give dumps named
// by the kept records, 0600 in a 0700 `crashes`, and events for the main
// loop; strangers to the parent are closed unheard.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crash/dump_server.h"
#include "crash/frames.h"
#include "crash/minidump/crash_block.h"
#include "crash/monitor_client.h"
#include "crash/records.h"
#include "testing/temp_folder.h"

namespace harvel::crash {
namespace {

using namespace std::chrono_literals;

// After the fork the child fills its own copy. A dump request carries the address of this block,
// not its content, so it has to stay in place until the request is answered.
minidump::CrashBlock child_block;

// Retries for about ten seconds (400 times 25 ms), because the child is forked before the server
// starts and the socket may not exist yet. Each attempt takes a fresh socket. Returns -1 when time
// runs out; otherwise the caller owns the descriptor.
int connect_to(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    for (int attempt = 0; attempt < 400; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        std::this_thread::sleep_for(25ms);
    }
    return -1;
}

// What the child does once connected, before it closes.
enum class Script { PanicThenTwoDumps, FreezeAnsweredThenTwoDumps, CloseInOrder };

// Plays the application in the forked child. It leaves by `_exit`, so neither the test framework's
// exit handlers nor its buffered output run a second time. Status 2 means no connection, 3 a dump
// request that failed, 0 that the script went through.
[[noreturn]] void run_child(const std::filesystem::path& socket, Script script) {
    const int fd = connect_to(socket);
    if (fd < 0) ::_exit(2);
    MonitorClient client(fd, 0);
    client.send_session(Session{.version = "0.5.3", .commit = "test", .install = "", .os = "Linux",
                                .os_version = "", .arch = "x86_64", .language = "system", .dark = false,
                                .pid = static_cast<std::uint32_t>(::getpid()), .exe = "", .started = 0,
                                .renderer = "", .socket_note = ""});
    // Gives the block real register values of this thread, since no signal handler is there to
    // supply them.
    getcontext(&child_block.context);
    const CrashContext context{reinterpret_cast<std::uint64_t>(&child_block),
                               static_cast<std::uint32_t>(::getpid()), static_cast<std::uint32_t>(::gettid()),
                               simulated_exception_code};
    bool answered = true;
    switch (script) {
        case Script::PanicThenTwoDumps:
            client.send_panic(Panic{"crash test", "here", "main", ""});
            // The second request is made only if the first was answered, so status 0 vouches for
            // both.
            answered = client.request_dump(context) && client.request_dump(context);
            break;
        case Script::FreezeAnsweredThenTwoDumps:
            client.send_freeze(Freeze{.ui_thread = 1, .main = true, .seconds = 8, .busy = std::nullopt, .step = "the theme"});
            client.send_answers_again();
            answered = client.request_dump(context) && client.request_dump(context);
            break;
        case Script::CloseInOrder:
            client.send_closing();
            break;
    }
    ::_exit(answered ? 0 : 3);
}

struct ServedRun {
    std::vector<MonitorEvent> events;
    int child_status = 0;
};

// Runs one child from connection to exit and returns the events in the order they were posted.
ServedRun serve_child(const testing::TempFolder& folder, Script script) {
    const auto socket = folder.path() / "monitor.sock";
    // Forked before the server thread exists: a fork copies only the calling thread, and another
    // one might hold a lock the child would then wait on for ever.
    const pid_t child = ::fork();
    if (child == 0) run_child(socket, script);
    auto channel = make_event_channel();
    std::optional<std::string> ended;
    {
        // `ended` is written by the server thread and read only after the join. The server stops
        // by itself once the child has gone.
        std::thread server([&, sender = channel.sender] { ended = run_dump_server(socket, folder.path(), child, sender); });
        server.join();
    }
    ServedRun run;
    ::waitpid(child, &run.child_status, 0);
    // No value means the server ended in the normal way; otherwise it holds the reason, which is
    // read only when this check fails.
    EXPECT_FALSE(ended) << *ended;
    while (auto event = channel.receiver.try_receive()) run.events.push_back(std::move(*event));
    return run;
}

// A panic record is used up by one dump: the first is named after it, the second request finds
// none and counts as a crash.
TEST(DumpServer, APanicNamesOneDumpAndTheNextIsACrash) {
    testing::TempFolder folder;
    const ServedRun run = serve_child(folder, Script::PanicThenTwoDumps);
    ASSERT_TRUE(WIFEXITED(run.child_status) && WEXITSTATUS(run.child_status) == 0) << run.child_status;
    // Two dumps and then the end of the connection.
    ASSERT_EQ(run.events.size(), 3u);
    const auto* panic = std::get_if<DumpWritten>(&run.events[0]);
    const auto* crash = std::get_if<DumpWritten>(&run.events[1]);
    ASSERT_TRUE(panic && crash);
    EXPECT_EQ(panic->reason, CrashReason::Panic);
    EXPECT_TRUE(panic->records.panic.has_value());
    EXPECT_EQ(crash->reason, CrashReason::Crash);
    // A name such as `2025-06-01_12-34-56-panic.dmp`.
    EXPECT_TRUE(std::regex_match(panic->dump.filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-panic\.dmp)")))
        << panic->dump;
    struct stat folder_stat{}, dump_stat{};
    ASSERT_EQ(::stat((folder.path() / "crashes").c_str(), &folder_stat), 0);
    ASSERT_EQ(::stat(panic->dump.c_str(), &dump_stat), 0);
    EXPECT_EQ(folder_stat.st_mode & 0777, 0700u);
    EXPECT_EQ(dump_stat.st_mode & 0777, 0600u);
    EXPECT_GT(dump_stat.st_size, 4096);
    const auto* gone = std::get_if<AppGone>(&run.events[2]);
    ASSERT_TRUE(gone);
    // The child left without `send_closing`, so its end is not a quiet one. The session it sent at
    // the start is still kept and handed over.
    EXPECT_FALSE(gone->quiet);
    EXPECT_TRUE(gone->records.session.has_value());
}

// The freeze is still remembered after the window answers again, and names the next dump; the one
// after it is a plain crash.
TEST(DumpServer, AFreezeAnsweredNamesTheNextDumpOnly) {
    testing::TempFolder folder;
    const ServedRun run = serve_child(folder, Script::FreezeAnsweredThenTwoDumps);
    // The freeze message itself posts no event: there is one for the answer, two for the dumps and
    // one for the end.
    ASSERT_EQ(run.events.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<AnswersAgainEvent>(run.events[0]));
    ASSERT_TRUE(std::holds_alternative<DumpWritten>(run.events[1]));
    ASSERT_TRUE(std::holds_alternative<DumpWritten>(run.events[2]));
    EXPECT_EQ(std::get<DumpWritten>(run.events[1]).reason, CrashReason::Freeze);
    EXPECT_EQ(std::get<DumpWritten>(run.events[2]).reason, CrashReason::Crash);
    EXPECT_TRUE(std::filesystem::exists(std::get<DumpWritten>(run.events[1]).dump));
}

TEST(DumpServer, ClosingInOrderIsAQuietEnd) {
    testing::TempFolder folder;
    const ServedRun run = serve_child(folder, Script::CloseInOrder);
    ASSERT_EQ(run.events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<AppGone>(run.events[0]));
    EXPECT_TRUE(std::get<AppGone>(run.events[0]).quiet);
    // The folder is made only when there is something to put in it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "crashes"));
}

// This process is of our uid but is not the parent: it is refused, and the
// server goes on for the parent.
TEST(DumpServer, APeerThatIsNotTheParentIsClosedUnheard) {
    testing::TempFolder folder;
    const auto socket = folder.path() / "monitor.sock";
    // Holds the parent back: it blocks in `read` until the last write end is closed. That is why
    // the child closes its own copy of `hold[1]` first; with it open the read would never end.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t parent = ::fork();
    if (parent == 0) {
        ::close(hold[1]);
        char byte;
        // Returns 0 at end of file. The byte doesn't matter, only the moment.
        [[maybe_unused]] auto got = ::read(hold[0], &byte, 1);
        ::close(connect_to(socket));
        ::_exit(0);
    }
    ::close(hold[0]);
    auto channel = make_event_channel();
    std::thread server([&, sender = channel.sender] { run_dump_server(socket, folder.path(), parent, sender); });
    // Success here doesn't mean acceptance, since the kernel completes a connect as soon as the
    // socket listens. The refusal shows only in the missing answer to the ping.
    const int stranger = connect_to(socket);
    ASSERT_GE(stranger, 0);
    // The server may have closed it already, then the ping finds no reader.
    (void)send_frame(stranger, static_cast<std::uint32_t>(FrameKind::Ping), {});
    EXPECT_NE(read_answer(stranger).kind, static_cast<std::uint32_t>(FrameKind::Pong));
    ::close(stranger);
    // The server still listens, and posted nothing for the stranger.
    const int again = connect_to(socket);
    EXPECT_GE(again, 0);
    EXPECT_FALSE(channel.receiver.try_receive().has_value());
    ::close(again);
    // The server ends once the parent has connected and left.
    ::close(hold[1]);
    ::waitpid(parent, nullptr, 0);
    // Joined before the last look at the channel, so the parent's event is surely there.
    server.join();
    const auto event = channel.receiver.try_receive();
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(std::holds_alternative<AppGone>(*event));
}

// The parent's own process, once it runs under another uid, is refused as
// well: the served connection it opened before still ends the server.
TEST(DumpServer, TheParentUnderAnotherUidIsClosedUnheard) {
    if (::getuid() != 0) GTEST_SKIP() << "changing uid needs root";
    testing::TempFolder folder;
    const auto socket = folder.path() / "monitor.sock";
    // Keeps the child from changing its uid until the socket has been opened up to others.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t parent = ::fork();
    if (parent == 0) {
        ::close(hold[1]);
        // Made while the child still has the uid the server expects. This connection stays open
        // through the change, so the server has one to serve, and closing it is what ends the run.
        const int served = connect_to(socket);
        char byte;
        [[maybe_unused]] auto got = ::read(hold[0], &byte, 1);
        // The group goes first: once root is given up, changing it would be refused. Status 5
        // marks a failed change, so it can't pass for a refusal by the server.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(5);
        const int other = connect_to(socket);
        if (other < 0) ::_exit(6);
        // Only a real `Pong` counts as being heard. A failed send or any other answer means
        // refused, and the child exits with 0 rather than 4.
        const bool answered = send_frame(other, static_cast<std::uint32_t>(FrameKind::Ping), {}).has_value() &&
                              read_answer(other).kind == static_cast<std::uint32_t>(FrameKind::Pong);
        ::close(other);
        ::close(served);
        ::_exit(answered ? 4 : 0);
    }
    ::close(hold[0]);
    auto channel = make_event_channel();
    std::thread server([&, sender = channel.sender] { run_dump_server(socket, folder.path(), parent, sender); });
    // The modes can be set only once the server has made the socket; waits up to about ten seconds
    // for it.
    for (int i = 0; i < 400 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(25ms);
    // Let the other uid reach the socket, so only the server's check refuses it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    // Connecting to a socket file needs write permission on it. The child is still held at the
    // pipe, so both modes are in place before it tries.
    std::filesystem::permissions(socket, std::filesystem::perms::all);
    ::close(hold[1]);
    int status = 0;
    ::waitpid(parent, &status, 0);
    server.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto event = channel.receiver.try_receive();
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(std::holds_alternative<AppGone>(*event));
}

// A header that announces a body of 4 GiB is read off and dropped, never
// held: the monitor's memory stays where it was.
TEST(DumpServer, AFourGibLengthDoesNotGrowTheMonitor) {
    testing::TempFolder folder;
    const auto socket = folder.path() / "monitor.sock";
    // 8 MiB really sent, twice the growth allowed below, so a server that kept the body would be
    // noticed.
    constexpr std::size_t sent = 8 << 20;
    const pid_t parent = ::fork();
    if (parent == 0) {
        const int fd = connect_to(socket);
        // Four bytes of kind and four of length, both in this machine's byte order.
        unsigned char header[8] = {};
        const std::uint32_t kind = frame_kind_of(MessageKind::Session), length = 0xffffffff;
        std::memcpy(header, &kind, 4);
        std::memcpy(header + 4, &length, 4);
        [[maybe_unused]] auto wrote = ::write(fd, header, sizeof header);
        const std::vector<char> body(1 << 20, 'x');
        // Eight pieces of 1 MiB. `MSG_NOSIGNAL` turns a connection closed by the server into a
        // failed send that ends the loop, where a signal would kill the child.
        for (std::size_t done = 0; done < sent; done += body.size())
            if (::send(fd, body.data(), body.size(), MSG_NOSIGNAL) <= 0) break;
        ::close(fd);
        ::_exit(0);
    }
    // Covers this process alone, so the child's own buffer doesn't count.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    auto channel = make_event_channel();
    std::thread server([&, sender = channel.sender] { run_dump_server(socket, folder.path(), parent, sender); });
    server.join();
    ::waitpid(parent, nullptr, 0);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // On Linux `ru_maxrss` is a peak in KiB, so the bound is 4 MiB. As a peak it also catches
    // memory that was taken and freed again.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 4 * 1024) << "KiB";
    const auto event = channel.receiver.try_receive();
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(std::holds_alternative<AppGone>(*event));
}

TEST(DumpServer, OnlyASocketOfThisUserIsEverRemoved) {
    // `--crash-monitor PATH` names the path: whatever else stands there is
    // refused and left as it was.
    testing::TempFolder folder;
    const auto file = folder.write("list.json", "[1]");
    const auto parent = folder.path() / "parent";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    const auto link = folder.path() / "link.sock";
    std::filesystem::create_symlink(file, link);
    // Closing a bound socket doesn't remove its file, so this leaves behind what a crashed monitor
    // would.
    const auto left_socket = [](const std::filesystem::path& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
        ::close(fd);
    };
    const auto others = folder.path() / "others.sock";
    left_socket(others);
    std::vector<std::filesystem::path> refused{file, parent, link};
    // Only root can give a file to another user. Without root `others.sock` remains our own and
    // would be taken over, so it isn't among the refused.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(others.c_str(), 4321, 4321), 0);
        refused.push_back(others);
    }
    for (const auto& path : refused) {
        auto channel = make_event_channel();
        // Called in this thread: a refusal comes back at once, before any peer is waited for.
        const auto ended = run_dump_server(path, folder.path(), ::getpid(), channel.sender);
        ASSERT_TRUE(ended) << path;
        EXPECT_NE(ended->find("is not a socket of this user"), std::string::npos) << *ended;
        // Looks at the link itself, as following it would only show that its target exists.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
    }
    // The link pointed to this file, so it also shows that nothing was written or removed through
    // the link.
    EXPECT_EQ(testing::read_file(file), "[1]");
    EXPECT_TRUE(std::filesystem::is_directory(parent));

    // A socket of ours left by a crash is taken over, and removed at the end.
    left_socket(folder.path() / "monitor.sock");
    const ServedRun run = serve_child(folder, Script::CloseInOrder);
    EXPECT_FALSE(run.events.empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.path() / "monitor.sock")));
}

}  // namespace
}  // namespace harvel::crash
