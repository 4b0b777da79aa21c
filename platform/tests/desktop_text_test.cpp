// The desktop's interface text size: a font description's size, the order
// of the desktop's sources and their resolutions, the XSETTINGS manager's
// bytes in either byte order and cut anywhere, and a real manager
// (xsettingsd) on a display of the test's own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "platform/look/desktop_text.h"
#include "platform/tests/scoped_environment.h"
#include "platform/x11/xsettings.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "testing/xvfb_display.h"

namespace harvel::platform {
namespace {

// The last word has to be a number above zero, bare or with px joined to it; a zero, a negative
// number, another unit or no number at all gives no size. The flag in FontSize tells the two forms
// apart: "Sans 14px" is {14, true}, "Cantarell 11" is {11, false}. Spaces around the description
// don't count, as the DejaVu row shows.
TEST(DesktopText, AFontDescriptionsSizeIsItsLastWord) {
    struct Case {
        std::string_view description;
        std::optional<FontSize> size;
    };
    const Case cases[] = {
        {"Cantarell 11", FontSize{11, false}},
        {"Noto Sans Bold 10.5", FontSize{10.5, false}},
        {"Sans 14px", FontSize{14, true}},
        {"  DejaVu Sans 9  ", FontSize{9, false}},
        {"Cantarell", std::nullopt},
        {"Sans 0", std::nullopt},
        {"Sans -3", std::nullopt},
        {"Sans 11pt", std::nullopt},
        {"", std::nullopt},
        {"px", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(font_size_of(c.description), c.size) << c.description;
}

TEST(DesktopText, TheSizeComesFromXSettingsThenThePortalElseGtksDefault) {
    struct Case {
        std::string_view what;
        DesktopTextReadings readings;
        double size;
    };
    // Each row names just the readings it needs and leaves the others at their defaults. In the
    // damaged-font row the portal's 12 points are scaled by 1.25 to 15 and give 20 at 96 dpi: the
    // 200 dpi from XSETTINGS goes unused, because a resolution counts only with its own source's
    // font or with GTK's 11 points.
    const Case cases[] = {
        {"nothing names a font: GTK's 11 points at the screen's resolution", {}, 11 * 96.0 / 72},
        {"no source's font has a size", {.xsettings_font = "Cantarell", .portal_font = "Sans"}, 11 * 96.0 / 72},
        // The screen's 144 dpi (Xft.dpi) is a content scale of 1.5: the
        // window's points are that much larger already.
        {"nothing names a font on a screen of 144 dpi", {.content_dpi = 144}, 11 * 96.0 / 72},
        {"only XSETTINGS' resolution: GTK's 11 points at it", {.xsettings_dpi = 144.0}, 11 * 144.0 / 72},
        {"a resolution and a font without a size: GTK's 11 points",
         {.xsettings_font = "Cantarell", .xsettings_dpi = 96.0}, 11 * 96.0 / 72},
        {"XSETTINGS' font at its resolution",
         {.xsettings_font = "Cantarell 11", .xsettings_dpi = 120.0, .portal_font = "Sans 20"}, 11 * 120.0 / 72},
        {"XSETTINGS' font at the screen's resolution", {.xsettings_font = "Cantarell 11"}, 11 * 96.0 / 72},
        {"a damaged XSETTINGS font leaves the portal's, with its text scale",
         {.xsettings_font = "Cantarell", .xsettings_dpi = 200.0, .portal_font = "Sans 12", .portal_text_scale = 1.25},
         12 * 1.25 * 96 / 72},
        {"the portal's font", {.portal_font = "Sans 12"}, 12 * 96.0 / 72},
        {"a font in pixels", {.xsettings_font = "Sans 15px", .xsettings_dpi = 192.0}, 15},
        // At a content scale of 2 the window's points are twice as large.
        {"a resolution that the content scale already gives",
         {.xsettings_font = "Cantarell 11", .xsettings_dpi = 192.0, .content_dpi = 192}, 11 * 96.0 / 72},
        {"a size for the unnamed case in place of GTK's", {.unnamed_font = FontSize{11, true}}, 11},
        {"which a manager's resolution leaves aside",
         {.xsettings_dpi = 144.0, .unnamed_font = FontSize{11, true}}, 11 * 144.0 / 72},
        {"far too large", {.xsettings_font = "Sans 400"}, 48},
        {"far too small", {.portal_font = "Sans 1"}, 6},
    };
    for (const Case& c : cases) {
        // The tolerance absorbs rounding, since the expected value may multiply and divide in
        // another order than the code under test.
        EXPECT_NEAR(desktop_text_size(c.readings), c.size, 1e-9) << c.what;
    }
}

// An XSETTINGS blob: a colour and a number before the settings read, the
// access letters' setting among them when given.
std::string settings_bytes(bool big_endian, std::string_view font, std::int32_t dpi,
                           std::optional<std::uint32_t> auto_mnemonics = std::nullopt) {
    std::string out;
    // Writes the low `width` bytes of a value in the chosen order. put(400, 4) gives 00 00 01 90
    // when big-endian and 90 01 00 00 when little-endian.
    const auto put = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (big_endian ? width - 1 - i : i);
            // The shift binds tighter than the mask, so this is (value >> shift) & 0xff, one byte
            // at a time.
            out.push_back(static_cast<char>(value >> shift & 0xff));
        }
    };
    const auto padded = [&](std::string_view text) {
        out += text;
        // The outer % 4 turns a padding of 4 into none for text that already fills its last word:
        // "Xft/DPI" with 7 bytes gets one zero, "Gtk/FontName" with 12 gets none.
        out.append((4 - text.size() % 4) % 4, '\0');
    };
    // The start shared by all settings. The length written is the name's own, without padding, so
    // a reader has to round it up itself to find what follows. The type decides the value after
    // it: 0 a four-byte number, 1 a length and padded text, 2 a colour of four two-byte parts.
    const auto head = [&](std::uint8_t type, std::string_view name) {
        put(type, 1);
        put(0, 1);
        put(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        put(7, 4);
    };
    // The byte order stands in a single byte, which reads the same either way, so a reader can
    // learn it before any wider number.
    put(big_endian ? 1 : 0, 1);
    put(0, 3);
    put(42, 4);
    // This count has to match the settings written below: colour, double-click time, font and
    // resolution, plus the access letters when given. Adding a setting means raising it.
    put(auto_mnemonics ? 5 : 4, 4);
    head(2, "Gtk/CursorThemeColour");
    put(0xffff, 2), put(0, 2), put(0, 2), put(0xffff, 2);
    head(0, "Net/DoubleClickTime");
    put(400, 4);
    // Placed before the font and the resolution, so a reader that steps over it wrongly loses
    // those as well.
    if (auto_mnemonics) {
        head(0, "Gtk/AutoMnemonics");
        put(*auto_mnemonics, 4);
    }
    head(1, "Gtk/FontName");
    put(static_cast<std::uint32_t>(font.size()), 4);
    padded(font);
    head(0, "Xft/DPI");
    // A negative resolution keeps its bit pattern through the cast, which lets the last check of
    // the next test send -5.
    put(static_cast<std::uint32_t>(dpi), 4);
    return out;
}

TEST(DesktopText, XSettingsAreReadInEitherByteOrderAndNeverPastTheirEnd) {
    for (const bool big_endian : {false, true}) {
        // The resolution travels in 1024ths of a dot per inch, so 122880 has to come back as
        // exactly 120.0.
        const std::string bytes = settings_bytes(big_endian, "Cantarell 11", 120 * 1024);
        const x11::DesktopTextSettings whole = x11::parse_xsettings(bytes);
        EXPECT_EQ(whole.font_name, "Cantarell 11") << big_endian;
        EXPECT_EQ(whole.dpi, 120.0) << big_endian;
        EXPECT_EQ(whole.auto_mnemonics, std::nullopt) << "GTK's default stands where the manager says nothing";
        for (const std::uint32_t wait_for_alt : {0U, 1U}) {
            const x11::DesktopTextSettings letters =
                x11::parse_xsettings(settings_bytes(big_endian, "Cantarell 11", 120 * 1024, wait_for_alt));
            // An absent setting is not equal to false, so the round with 0 also proves that the
            // value was found.
            EXPECT_EQ(letters.auto_mnemonics, wait_for_alt == 1) << big_endian;
            EXPECT_EQ(letters.dpi, 120.0) << "the settings after it are read too";
        }
        // Cut anywhere, what stands whole before the cut is read, no more.
        const std::size_t font_end = bytes.find("Cantarell 11") + 12;
        // The resolution is the blob's last value, and even the longest cut lacks its final byte,
        // so no length here may give one. The font may appear only from font_end on, where its
        // last character is in.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // The view copies nothing, so the bytes after the cut are still in memory: a reader
            // running past the end would find the real values, and the checks below would show it.
            const x11::DesktopTextSettings cut = x11::parse_xsettings(std::string_view(bytes).substr(0, length));
            EXPECT_FALSE(cut.dpi) << length;
            if (length < font_end) {
                EXPECT_FALSE(cut.font_name) << length;
            }
        }
    }
    EXPECT_FALSE(x11::parse_xsettings(settings_bytes(false, "Sans 10", -5)).dpi) << "no resolution below zero";
}

// Polls the selection: a manager that started owns it soon.
std::optional<x11::DesktopTextSettings> settings_once_owned() {
    // The steady clock keeps the deadline independent of changes to the system's time. The 20
    // seconds are spent in full only when no manager's settings appear.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        if (auto settings = x11::desktop_xsettings()) return settings;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST(DesktopText, ARealManagersFontResolutionAndAccessLettersAreRead) {
    const auto manager = harvel::testing::find_program("xsettingsd");
    ASSERT_TRUE(manager) << "xsettingsd is one of the tests' packages";
    // Declared before the display and the manager, so it is destroyed after both, whose logs lie
    // in it.
    harvel::testing::TempFolder folder;
    auto server = harvel::testing::XvfbDisplay::start(folder.path() / "xvfb.log");
    ASSERT_TRUE(server) << server.error().text;
    test::ScopedEnvironment environment;
    environment.set("DISPLAY", server->name());
    // Proves that the settings read further down come from the manager and not from the bare
    // display.
    EXPECT_FALSE(x11::desktop_xsettings()) << "no manager yet";

    // The stream is a temporary, closed at the end of this statement, so the whole configuration
    // is on disk before the manager starts.
    std::ofstream(folder.path() / "xsettingsd.conf") << "Gtk/FontName \"Cantarell 11\"\nXft/DPI 122880\n"
                                                        "Gtk/AutoMnemonics 0\nNet/ThemeName \"Adwaita\"\n";
    {
        auto running = harvel::testing::ChildProcess::spawn(
            {manager->string(), "-c", (folder.path() / "xsettingsd.conf").string()}, folder.path() / "manager.log");
        ASSERT_TRUE(running) << running.error();
        const auto settings = settings_once_owned();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->font_name, "Cantarell 11");
        EXPECT_EQ(settings->dpi, 120.0);
        EXPECT_EQ(settings->auto_mnemonics, false) << "letters always drawn";
    }
}

}  // namespace
}  // namespace harvel::platform
