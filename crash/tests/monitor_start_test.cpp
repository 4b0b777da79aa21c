// Starting the monitor: the scripted monitor gets exactly the six
// arguments and is connected once it listens; one that never listens is
// killed at the deadline, one that exits or cannot start gives no client,
// and each leaves its warning in the log and no process behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include "crash/monitor_client.h"
#include "crash/tests/monitor_rig.h"

namespace harvel::crash {
namespace {

using test::process_exists;
using test::RuntimeFolder;
using test::ScriptedMonitor;
using test::test_log_text;

// What the log gained since `before`.
std::string logged_since(const std::string& before) {
    return test_log_text().substr(before.size());
}

TEST(MonitorStart, AMonitorListeningLateIsConnectedWithItsSixArguments) {
    const RuntimeFolder runtime;
    ScriptedMonitor monitor({"listen_after 1"});
    const std::string before = test_log_text();
    const auto client = test::start_monitor(ScriptedMonitor::program(), monitor.data());
    ASSERT_TRUE(client);
    const auto started = monitor.started();
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> argv = {
        ScriptedMonitor::program().string(),
        "--crash-monitor",
        (runtime.path() / "harvel" / ("qrv-crash-" + pid + ".sock")).string(),
        "--data",
        monitor.data().string(),
        "--parent",
        pid};
    EXPECT_EQ(started.at("argv").get<std::vector<std::string>>(), argv);
    EXPECT_EQ(client->monitor_pid(), started.at("pid").get<pid_t>());
    EXPECT_NE(logged_since(before).find(" INFO main qrv_crash::client: crash monitor " +
                                        std::to_string(client->monitor_pid()) + " listening\n"),
              std::string::npos)
        << logged_since(before);
    EXPECT_TRUE(client->ping_monitor());
}

TEST(MonitorStart, FailuresGiveNoClientAWarningAndNoProcessLeft) {
    struct Case {
        std::vector<std::string> plan;
        bool missing_program;
        std::string warning;
    };
    const Case cases[] = {
        {{"never_listen"}, false, "crash monitor didn't answer: No such file or directory"},
        {{"exit_at_once"}, false, "crash monitor exited before it listened"},
        {{}, true, "crash monitor didn't start: No such file or directory"},
    };
    for (const Case& c : cases) {
        const RuntimeFolder runtime;
        ScriptedMonitor monitor(c.plan);
        const auto program =
            c.missing_program ? monitor.data() / "missing" : ScriptedMonitor::program();
        const std::string before = test_log_text();
        EXPECT_FALSE(test::start_monitor(program, monitor.data())) << c.warning;
        EXPECT_NE(logged_since(before).find(" WARN main qrv_crash::client: " + c.warning + "\n"),
                  std::string::npos)
            << logged_since(before);
        if (c.missing_program) continue;
        const auto started = monitor.started();
        ASSERT_FALSE(started.is_null()) << c.warning;
        EXPECT_FALSE(process_exists(started.at("pid").get<pid_t>())) << c.warning;
    }
}

}  // namespace
}  // namespace harvel::crash
