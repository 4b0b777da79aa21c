// The dock's progress on a private session bus (run under
// dbus-run-session), heard by dbus-monitor: one LauncherEntry Update per
// change of the thousandth, none for a value that rounds the same.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "platform/desktop/launcher_entry.h"
#include "platform/frames/taskbar_progress.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

using namespace std::chrono_literals;

std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Polls the monitor's log until `done` holds or `limit` passes.
template <typename Done>
std::string wait_for(const std::filesystem::path& log, Done done, std::chrono::milliseconds limit = 60s) {
    std::string text;
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        text = harvel::testing::read_file(log);
        if (done(text)) break;
        std::this_thread::sleep_for(50ms);
    }
    return text;
}

TEST(LauncherEntry, OneUpdatePerChangeOfTheThousandth) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) GTEST_SKIP() << "no private session bus (run under dbus-run-session)";
    const auto monitor = harvel::testing::find_program("dbus-monitor");
    if (!monitor) GTEST_SKIP() << "dbus-monitor is not installed";
    harvel::testing::TempFolder folder;
    const auto log = folder.path() / "monitor.log";
    auto child = harvel::testing::ChildProcess::spawn(
        {monitor->string(), "--session", "type='signal',interface='com.canonical.Unity.LauncherEntry'"}, log);
    ASSERT_TRUE(child) << child.error();
    // The monitor names itself on the bus before it prints what it hears:
    // a first update, sent until one is heard, tells it is listening.
    std::string heard;
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;) {
        ASSERT_TRUE(desktop::post_launcher_progress(0.5, false));
        heard = wait_for(log, [](const std::string& t) { return t.find("member=Update") != std::string::npos; }, 1s);
        if (heard.find("member=Update") != std::string::npos) break;
    }
    ASSERT_NE(heard.find("member=Update"), std::string::npos) << heard;
    const std::size_t before = count_of(heard, "member=Update");

    win32::TaskbarProgress progress([](win32::TaskbarProgress::Window, bool shown, std::uint32_t value) {
        return desktop::post_launcher_progress(value / 1000.0, shown);
    });
    progress.set_window(1);
    for (double f : {0.0004, 0.0005, 0.0005, 1.7, -3.0, std::nan("")}) progress.set(1, f);
    progress.set(0, 0);
    // Five updates: 0, 0.001, 1, 0 and the progress taken away.
    wait_for(log, [&](const std::string& t) { return count_of(t, "member=Update") >= before + 5; });
    std::this_thread::sleep_for(500ms);  // room for a sixth that must not come
    const std::string last = harvel::testing::read_file(log);
    ASSERT_EQ(count_of(last, "member=Update"), before + 5) << last;

    std::regex entry(R"(string "application://harvel.desktop"[\s\S]*?string "progress"\s+variant\s+double ([0-9.e+-]+)[\s\S]*?string "progress-visible"\s+variant\s+boolean (true|false))");
    std::vector<std::pair<std::string, std::string>> seen;
    for (auto it = std::sregex_iterator(last.begin(), last.end(), entry); it != std::sregex_iterator(); ++it)
        seen.emplace_back((*it)[1], (*it)[2]);
    ASSERT_EQ(seen.size(), before + 5) << last;
    const std::vector<std::pair<std::string, std::string>> expected{
        {"0", "true"}, {"0.001", "true"}, {"1", "true"}, {"0", "true"}, {"0", "false"}};
    EXPECT_EQ(std::vector(seen.end() - 5, seen.end()), expected) << last;
}

}  // namespace
}  // namespace harvel::platform
