// The off-screen switch: only "1" turns it on, it is read once, and with
// it on nothing reaches the clipboard, the browser or the user's focus.
// Each mode runs in a fresh process, since the switch is kept for the
// process's life.

#include "platform/offscreen/offscreen.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clipboard/clipboard.h"
#include "platform/offscreen/shown_address.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

TEST(OffscreenSwitch, OnlyExactlyOneTurnsItOn) {
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {{"1", true}, {"true", false}, {"01", false}, {"", false}, {" 1", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        EXPECT_EQ(offscreen_value_on(c.value), c.on);
    }
}

// Exits 0 when the mode reads `on` at the first use and still does after
// the variable changes; every hand-over is reported on standard error.
[[noreturn]] void run_mode(const char* first_value, bool on) {
    if (first_value) ::setenv("QRV_OFFSCREEN", first_value, 1);
    else ::unsetenv("QRV_OFFSCREEN");
    bool right = offscreen_mode() == on;
    ::setenv("QRV_OFFSCREEN", on ? "0" : "1", 1);
    right = right && offscreen_mode() == on;

    int handed = 0;
    const auto hand_over = [&handed](const char* where) {
        return [where, &handed](std::string_view text) {
            ++handed;
            std::fprintf(stderr, "%s: %.*s\n", where, static_cast<int>(text.size()), text.data());
        };
    };
    // What the clipboard's copy hands on (clipboard::copy_text).
    if (const auto real = clipboard::offscreen_copy_hook(offscreen_mode(), "copied text")) hand_over("placed")(*real);
    open_in_browser("https://ann:secret@page.test/a?b=c@d", hand_over("opened"));
    right = right && handed == (on ? 0 : 2);
    std::fflush(stderr);
    std::exit(right ? 0 : 1);
}

TEST(OffscreenMode, WithTheModeOnNothingIsHandedOverAndEachActionIsLogged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_mode("1", true), ::testing::ExitedWithCode(0),
                "clipboard \\(off-screen, not copied\\): copied text.*"
                "open in the browser \\(off-screen, not opened\\): https://ann@page.test/a\\?b=c@d");
}

TEST(OffscreenMode, WithTheModeOffTheToolkitAndBrowserGetTheirCalls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* value : {static_cast<const char*>(nullptr), "true", ""}) {
        SCOPED_TRACE(value ? value : "unset");
        EXPECT_EXIT(run_mode(value, false), ::testing::ExitedWithCode(0),
                    "placed: copied text\nopened: https://ann:secret@page.test/a\\?b=c@d");
    }
}

TEST(ShownAddress, EveryAddressKeepsItsUserAndLosesItsPassword) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"https://ann:secret@example.test/x", "https://ann@example.test/x"},
        {"https://ann@example.test/x", "https://ann@example.test/x"},
        {"https://example.test/a?b=c@d", "https://example.test/a?b=c@d"},
        {"ftp://u:p@h.test and https://v:q@i.test/", "ftp://u@h.test and https://v@i.test/"},
        {"https://ann:pa:ss@h.test", "https://ann@h.test"},
        {"not an address: user:pw@host", "not an address: user:pw@host"},
    };
    for (const Case& c : cases) EXPECT_EQ(without_password(c.text), c.shown) << c.text;
}

TEST(OffscreenPosition, TwoNumbersAroundTheFirstCommaElseFarOff) {
    struct Case {
        const char* value;
        OffscreenPosition position;
    };
    const OffscreenPosition far_off{};
    const Case cases[] = {
        {"10,20", {10, 20}},         {" -5.5 , 7 ", {-5.5, 7}}, {"10;20", far_off}, {"10,", far_off},
        {",20", far_off},            {"1,2,3", far_off},        {"x,1", far_off},    {nullptr, far_off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        EXPECT_EQ(offscreen_position_from(c.value), c.position);
    }
}

// Exits 0 when an off-screen run copies nothing, reads the stand-in file
// and takes its time as the change number.
[[noreturn]] void run_offscreen_clipboard(const char* stand_in) {
    ::setenv("QRV_OFFSCREEN", "1", 1);
    if (stand_in) ::setenv("QRV_TEST_CLIPBOARD", stand_in, 1);
    else ::unsetenv("QRV_TEST_CLIPBOARD");
    bool right = clipboard::copy_text("copied text");
    if (stand_in) {
        right = right && clipboard::read_text() == "from the file";
        struct stat metadata {};
        ::stat(stand_in, &metadata);
        right = right && clipboard::sequence_number() ==
                             static_cast<std::uint64_t>(metadata.st_mtim.tv_sec) * 1'000'000'000u +
                                 static_cast<std::uint64_t>(metadata.st_mtim.tv_nsec);
    } else {
        right = right && clipboard::read_text() == std::nullopt && clipboard::sequence_number() == 0;
    }
    std::fflush(stderr);
    std::exit(right ? 0 : 1);
}

TEST(OffscreenClipboard, CopiesAreLoggedAndTheStandInFileIsTheClipboard) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testing::TempFolder folder;
    const auto file = folder.write("clipboard.txt", "from the file");
    EXPECT_EXIT(run_offscreen_clipboard(file.c_str()), ::testing::ExitedWithCode(0),
                "clipboard \\(off-screen, not copied\\): copied text");
    EXPECT_EXIT(run_offscreen_clipboard(nullptr), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace harvel::platform
