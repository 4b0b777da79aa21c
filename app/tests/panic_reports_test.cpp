// The panic hook's report to the monitor: every panic is logged, only the
// first of a process is sent (its dump would follow), and a runtime
// worker's panic once the application is closing is logged only, so a
// task torn down in the close never passes for a crash.

#include <pthread.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/crash/crash_reports.h"
#include "app/tests/app_rig.h"
#include "crash/frames.h"
#include "crash/monitor_link.h"

namespace harvel::app {
namespace {

TEST(PanicReports, OnlyTheFirstIsSentAndNoneOfARuntimeWorkerAfterClosing) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    auto client = std::make_shared<crash::MonitorClient>(ends[0], 0);
    crash::set_monitor_client(client);
    if (crash::monitor_client() != client) GTEST_SKIP() << "this process has its monitor link already";
    // The monitor's side: every frame kept, each ping answered.
    std::vector<crash::ReceivedFrame> frames;
    std::thread monitor([&frames, socket = ends[1]] {
        while (auto frame = crash::receive_frame(socket)) {
            if (frame->kind == static_cast<std::uint32_t>(crash::FrameKind::Ping))
                (void)crash::send_frame(socket, static_cast<std::uint32_t>(crash::FrameKind::Pong), {});
            frames.push_back(std::move(*frame));
        }
    });
    const test::LogLines lines("harvel::crash");

    notify_monitor_closing();
    std::thread([] {
        ::pthread_setname_np(::pthread_self(), "qrv-runtime");
        report_panic("a task torn down late", "engine/a.cpp:1:0");
    }).join();
    report_panic("the first", "app/b.cpp:2:0");
    report_panic("the second", "app/c.cpp:3:0");
    ::shutdown(ends[0], SHUT_WR);
    monitor.join();

    std::vector<std::string> panics;
    for (const auto& frame : frames)
        if (frame.kind == crash::frame_kind_of(crash::MessageKind::Panic)) panics.push_back(frame.body);
    ASSERT_EQ(panics.size(), 1u);
    EXPECT_NE(panics[0].find("the first"), std::string::npos) << panics[0];
    for (const std::string_view logged : {"panic: a task torn down late at engine/a.cpp:1:0 (qrv-runtime)",
                                          "panic: the first at app/b.cpp:2:0 (main)",
                                          "panic: the second at app/c.cpp:3:0 (main)"})
        EXPECT_TRUE(lines.has(logged)) << logged;
}

}  // namespace
}  // namespace harvel::app
