// The foreign front window on a real X server: false on a bare server
// (no window manager names an active window), false while our own window
// is in front, true once another program's window (xlogo) is, always as
// `xprop -root _NET_ACTIVE_WINDOW` names it. Skipped, saying why, without
// Xvfb, openbox or xlogo.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/x11/foreground.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "ui/testing/xvfb_rig.h"

namespace harvel::ui::memory {
namespace {

using namespace std::chrono_literals;

// The active window as xprop names it; 0 when none is named.
unsigned long active_window(const ui::testing::XvfbRig& rig) {
    const auto shown = rig.run({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
    const auto at = shown.output.find("0x");
    return at == std::string::npos ? 0 : std::stoul(shown.output.substr(at), nullptr, 16);
}

bool wait_for(const std::function<bool()>& test) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (test()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A window of ours that names this process, mapped.
Window our_window(Display* display) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XFlush(display);
    return window;
}

TEST(ForeignFront, BareServerAndNoDisplayAnswerFalse) {
    EXPECT_FALSE(platform::foreground_is_foreign(nullptr));
    harvel::testing::TempFolder folder;
    auto rig = ui::testing::XvfbRig::start(folder.path(), "640x480x24", false);
    if (!rig) HARVEL_WITHOUT_DISPLAY(rig.error());
    Display* display = XOpenDisplay((*rig)->display().c_str());
    ASSERT_NE(display, nullptr);
    our_window(display);
    EXPECT_EQ(active_window(**rig), 0u);
    EXPECT_FALSE(platform::foreground_is_foreign(display));
    XCloseDisplay(display);
}

TEST(ForeignFront, AnotherProgramsWindowInFront) {
    if (!std::filesystem::exists("/usr/bin/xlogo")) GTEST_SKIP() << "no xlogo (x11-apps)";
    harvel::testing::TempFolder folder;
    auto rig = ui::testing::XvfbRig::start(folder.path(), "640x480x24", true);
    if (!rig) HARVEL_WITHOUT_DISPLAY(rig.error());
    Display* display = XOpenDisplay((*rig)->display().c_str());
    ASSERT_NE(display, nullptr);
    const Window ours = our_window(display);
    // openbox focuses a new window unless another one was just used; ask it
    // to, so the start does not depend on that.
    const std::string our_id = std::to_string(ours);
    ui::testing::XvfbRig::Run asked;
    ASSERT_TRUE(wait_for([&] {
        if (active_window(**rig) == ours) return true;
        asked = (*rig)->run({"xdotool", "windowactivate", our_id});
        return false;
    })) << "openbox never activated our window; xdotool ended with " << asked.code << ": " << asked.output
        << "\nopenbox's log: " << harvel::testing::read_file(folder.path() / "openbox.log");
    EXPECT_FALSE(platform::foreground_is_foreign(display));

    auto logo = harvel::testing::ChildProcess::spawn({"/usr/bin/xlogo"}, folder.path() / "xlogo.log");
    ASSERT_TRUE(logo) << logo.error();
    ASSERT_TRUE(wait_for([&] {
        const unsigned long active = active_window(**rig);
        return active != 0 && active != ours;
    })) << "xlogo never came in front";
    // xlogo names no process of its own: the X server's record of its
    // client tells.
    EXPECT_TRUE(platform::foreground_is_foreign(display));
    logo->stop();
    XCloseDisplay(display);
}

}  // namespace
}  // namespace harvel::ui::memory
