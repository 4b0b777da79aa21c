// Finding the program's own windows by title, without a display: the
// table holds window handles it never looks into.

#include <gtest/gtest.h>

#include "ui/host/desktop/lookups.h"
#include "ui/host/window/main_window.h"
#include "ui/host/window/own_windows.h"

namespace harvel::ui::host {
namespace {

// Checks how own windows are found by title, which window wins among equal titles, and that
// isolation marks do not matter. The handles are small integers cast to pointers, fit for
// comparing but never for dereferencing. Entries outlive a test, so the fixture takes them all out
// afterwards and no title can answer in the next one.
GLFWwindow* fake(std::uintptr_t n) { return reinterpret_cast<GLFWwindow*>(n); }

class OwnWindows : public ::testing::Test {
protected:
    void TearDown() override {
        for (GLFWwindow* window : own_windows()) leave_own_window(window);
    }
};

TEST_F(OwnWindows, TitlesMatchExactlyAndWhole) {
    enter_own_window(fake(0x10), "Options");
    enter_own_window(fake(0x20), "Options and more");
    EXPECT_EQ(win32::find_own_window("Options"), fake(0x10));
    EXPECT_EQ(win32::find_own_window("Options and more"), fake(0x20));
    EXPECT_EQ(win32::find_own_window("Option"), nullptr);
    EXPECT_EQ(win32::find_own_window("options"), nullptr);
    EXPECT_EQ(win32::find_own_window(""), nullptr);
    leave_own_window(fake(0x10));
    EXPECT_EQ(win32::find_own_window("Options"), nullptr) << "a destroyed window is not found";
}

TEST_F(OwnWindows, TheMainWindowsTitleAnswersFromTheMainWindow) {
    enter_own_window(fake(0x30), main_window_title());
    enter_own_window(fake(0x40), main_window_title());
    // Both windows bear the title and 0x30 entered first, so it is the mark that makes 0x40 the
    // answer.
    mark_main_window(fake(0x40));
    EXPECT_EQ(win32::find_own_window(main_window_title()), fake(0x40));
    EXPECT_EQ(main_glfw_window(), fake(0x40));
    // Leaving drops the mark too, and the title falls back to 0x30.
    leave_own_window(fake(0x40));
    EXPECT_EQ(main_glfw_window(), nullptr);
    EXPECT_EQ(win32::find_own_window(main_window_title()), fake(0x30));
}

TEST_F(OwnWindows, IsolationMarksOfALeftToRightTitleDoNotStopTheMatch) {
    enter_own_window(fake(0x50), "Download complete");
    EXPECT_EQ(win32::find_own_window("\u2068Download complete\u2069"), fake(0x50));
}

}  // namespace
}  // namespace harvel::ui::host
