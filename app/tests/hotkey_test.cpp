// The show/hide shortcut: its text read and written back (a table), and the
// watch against a real X server (Xvfb) with xdotool pressing keys as another
// client: a press reaches the window thread once, a held key's repeats do
// not, a shortcut already grabbed by another client is "in use" and leaves
// no thread, the same text twice keeps one thread, and without a display
// nothing is grabbed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/hotkey/hotkey_watch.h"
#include "app/hotkey/shortcut.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "platform/x11/x11_display_services.h"
#include "testing/xvfb_display.h"

namespace harvel::app::hotkey {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ShortcutText, ReadsTypedAndStoredTextsAndWritesBothForms) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> stored;  // none: no shortcut
        std::string_view shown = "";
    };
    const Case cases[] = {
        {"ctrl+shift+d", "Ctrl+Shift+D", "Ctrl+Shift+D"},
        {"  Ctrl+d  ", "Ctrl+D", "Ctrl+D"},
        {"Ctrl + D", std::nullopt},
        {"Shift+F5", std::nullopt},
        {"Alt+F5", "Alt+F5", "Alt+F5"},
        {"Ctrl+C", std::nullopt},
        {"Ctrl+V", std::nullopt},
        {"Win+Z", std::nullopt},
        {"Ctrl+Shift+C", "Ctrl+Shift+C", "Ctrl+Shift+C"},
        {"Ctrl+Alt+V", "Ctrl+Alt+V", "Ctrl+Alt+V"},
        {"Ctrl+Win+X", "Ctrl+Cmd+X", "Ctrl+Super+X"},
        {"Ctrl+A+B", std::nullopt},
        {"Ctrl", std::nullopt},
        {"Ctrl+Esc", std::nullopt},
        {"", std::nullopt},
        {"Cmd+PgDn", "Cmd+PageDown", "Super+PageDown"},
        {"Super+PageDown", "Cmd+PageDown", "Super+PageDown"},
        {"meta+alt+return", "Alt+Cmd+Enter", "Alt+Super+Enter"},
        {"\u2303+\u2325+slash", "Ctrl+Alt+/", "Ctrl+Alt+/"},
        {"Ctrl+Alt+H", "Ctrl+Alt+H", "Ctrl+Alt+H"},
    };
    for (const Case& c : cases) {
        const auto shortcut = parse_shortcut(c.text);
        ASSERT_EQ(shortcut.has_value(), c.stored.has_value()) << c.text;
        if (!shortcut) continue;
        EXPECT_EQ(shortcut_text(*shortcut), *c.stored) << c.text;
        EXPECT_EQ(shortcut_label(*shortcut), c.shown) << c.text;
        EXPECT_EQ(parse_shortcut(shortcut_text(*shortcut)), shortcut) << c.text;
    }
    EXPECT_EQ(recorded_shortcut_text({.ctrl = true, .alt = false, .shift = false, .command = true}, 69),
              "Ctrl+Cmd+PageDown");
    EXPECT_EQ(recorded_shortcut_text({}, key_count), std::nullopt);
}

// The grab threads of this process ("qrv-global-hotk").
int grab_threads() {
    int count = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        const std::string comm = testing::read_file(task.path() / "comm");
        if (comm.starts_with("qrv-global-hotk")) ++count;
    }
    return count;
}

template <class Test>
bool until(Test test, std::chrono::seconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!test()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class HotkeyOnX : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = testing::XvfbDisplay::start(folder_.path() / "xvfb.log");
        if (!started && started.error().missing) GTEST_SKIP() << started.error().text;
        ASSERT_TRUE(started) << started.error().text;
        display_.emplace(std::move(*started));
        xdotool_ = testing::find_program("xdotool");
        if (!xdotool_) GTEST_SKIP() << "no xdotool to press keys with";
        ::setenv("DISPLAY", display_->name().c_str(), 1);
        // The key grab is the X server's, as in a program with windows.
        platform::x11::install_x11_display_services();
    }
    // xdotool, another client of the display, presses the keys.
    void press(const std::string& keys, const std::string& delay = "12") {
        std::vector<std::string> arguments{xdotool_->string(), "key", "--delay", delay};
        for (std::size_t start = 0, end; start < keys.size(); start = end + 1) {
            end = std::min(keys.find(' ', start), keys.size());
            arguments.push_back(keys.substr(start, end - start));
        }
        auto tool = testing::ChildProcess::spawn(arguments, folder_.path() / "xdotool.log");
        ASSERT_TRUE(tool) << tool.error();
        ASSERT_EQ(tool->wait_for_exit(30s), 0) << testing::read_file(folder_.path() / "xdotool.log");
    }
    testing::TempFolder folder_;
    std::optional<testing::XvfbDisplay> display_;
    std::optional<fs::path> xdotool_;
};

TEST_F(HotkeyOnX, APressReachesTheWindowThreadOnceAndOtherKeysDoNot) {
    std::atomic<int> wakes{0};
    HotkeyWatch watch([&wakes] { ++wakes; });
    watch.set("ctrl+alt+h");
    EXPECT_EQ(watch.shortcut(), "Ctrl+Alt+H");
    // The grab is taken on its own thread: press until it is seen.
    ASSERT_TRUE(until([&] {
        press("ctrl+alt+h");
        return wakes > 0;
    }));
    EXPECT_TRUE(watch.take_pressed());
    EXPECT_FALSE(watch.take_pressed());
    EXPECT_FALSE(watch.in_use());

    const int before = wakes;
    press("ctrl+h alt+h ctrl+shift+alt+h");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(wakes, before);
    // Caps Lock on does not hide a press.
    press("Caps_Lock ctrl+alt+h Caps_Lock");
    EXPECT_TRUE(until([&] { return watch.take_pressed(); }));
}

TEST_F(HotkeyOnX, TheSameTextTwiceKeepsOneThreadAndNoTextStopsIt) {
    HotkeyWatch watch;
    watch.set("Ctrl+Alt+H");
    watch.set("ctrl+alt+h");
    EXPECT_EQ(grab_threads(), 1);
    watch.set("Shift+H");
    EXPECT_EQ(watch.shortcut(), "");
    EXPECT_EQ(grab_threads(), 0);
}

TEST_F(HotkeyOnX, AShortcutAnotherClientHoldsIsInUseUntilAnotherIsChosen) {
    std::atomic<int> held{0};
    HotkeyWatch holder([&held] { ++held; });
    holder.set("Ctrl+Alt+J");
    ASSERT_TRUE(until([&] {
        press("ctrl+alt+j");
        return held > 0;
    }));
    std::atomic<int> wakes{0};
    HotkeyWatch watch([&wakes] { ++wakes; });
    watch.set("Ctrl+Alt+J");
    ASSERT_TRUE(until([&] { return watch.in_use(); }));
    EXPECT_GT(wakes, 0);
    EXPECT_FALSE(holder.in_use());
    // Its thread ended with nothing grabbed: only the holder's is left.
    EXPECT_TRUE(until([] { return grab_threads() == 1; }));
    watch.set("Ctrl+Alt+K");
    EXPECT_FALSE(watch.in_use());
}

TEST(HotkeyWithoutDisplay, NothingIsGrabbedAndTheTextIsKept) {
    ::unsetenv("DISPLAY");
    HotkeyWatch watch;
    watch.set("Ctrl+Alt+H");
    EXPECT_EQ(watch.shortcut(), "Ctrl+Alt+H");
    EXPECT_FALSE(watch.grabbing());
    EXPECT_FALSE(watch.in_use());
    EXPECT_EQ(grab_threads(), 0);
}

}  // namespace
}  // namespace harvel::app::hotkey
