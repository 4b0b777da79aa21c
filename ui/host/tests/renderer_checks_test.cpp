// What a start checks once an attempt's context exists, and what it hands
// a relaunched copy: the adapter filter over GL_RENDERER, the driver line,
// the "older than 3.0" rule with a claimed version, the testing switches'
// numbers, the watch's text, the copy's environment and when a lost card
// counts twice. No display needed.

#include <gtest/gtest.h>

#include "ui/host/renderer/adapter_check.h"
#include "ui/host/renderer/attempt_setup.h"
#include "ui/host/renderer/creation_report.h"
#include "ui/host/renderer/device_loss.h"
#include "ui/host/renderer/first_frame_guard.h"
#include "ui/host/renderer/opengl_freeze.h"
#include "ui/host/renderer/test_switches.h"

namespace harvel::ui::host {
namespace {

using enum DrawAttempt;

// Feeds fixed facts, strings and times to the checks around a renderer's start and compares their
// verdicts and exact texts. Two sample contexts, one drawn by the CPU and one by a graphics card,
// serve the adapter tests. The other tests build their own input, often as a table of cases whose
// failing entry is named in the message. No test depends on another or changes anything they
// share.
const ContextFacts llvmpipe{.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)",
                            .version = "4.5 (Core Profile) Mesa 22.3.6",
                            .major = 4,
                            .minor = 5,
                            .es = false};
const ContextFacts card{.renderer = "AMD Radeon RX 6600 (radeonsi, navi23)",
                        .version = "4.6 (Core Profile) Mesa 22.3.6",
                        .major = 4,
                        .minor = 6,
                        .es = false};

TEST(AdapterFilter, CpuRenderersAreTheSoftwareAdapter) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer (swrast)"}) {
        EXPECT_TRUE(is_cpu_renderer(name)) << name;
    }
    EXPECT_FALSE(is_cpu_renderer(card.renderer));
    // The line joins renderer and version, and [software] is added for a CPU renderer alone.
    EXPECT_EQ(driver_line(llvmpipe),
              "GLX on llvmpipe (LLVM 15.0.6, 256 bits) (driver 4.5 (Core Profile) Mesa 22.3.6) [software]");
    EXPECT_EQ(driver_line(card), "GLX on AMD Radeon RX 6600 (radeonsi, navi23) (driver 4.6 (Core Profile) Mesa 22.3.6)");
}

TEST(AdapterFilter, EachAttemptTakesOnlyItsKind) {
    struct Case {
        DrawAttempt wanted;
        const ContextFacts* adapter;
        // Empty braces leave every switch off.
        AdapterSwitches switches;
        bool taken;
    };
    // software_card lets llvmpipe pass as hardware. no_hardware and no_software shut out their
    // kind, the latter even when Any is wanted, and None takes no adapter at all.
    for (const Case& c : {
             Case{Hardware, &card, {}, true},
             Case{Hardware, &llvmpipe, {}, false},
             Case{Hardware, &llvmpipe, {.software_card = true}, true},
             Case{Hardware, &card, {.no_hardware = true}, false},
             Case{Software, &llvmpipe, {}, true},
             Case{Software, &card, {}, false},
             Case{Software, &llvmpipe, {.no_software = true}, false},
             Case{Any, &card, {}, true},
             Case{Any, &llvmpipe, {}, true},
             Case{Any, &llvmpipe, {.no_software = true}, false},
             Case{None, &card, {}, false},
         }) {
        // The wanted kind is printed as a number, because a scoped enum has no stream output of
        // its own.
        EXPECT_EQ(choose_adapter(c.wanted, *c.adapter, c.switches).has_value(), c.taken)
            << static_cast<int>(c.wanted) << " " << c.adapter->renderer;
    }
    // The refusal names the wanted kind and the adapter that was found, in the words of
    // driver_line.
    EXPECT_EQ(choose_adapter(Hardware, llvmpipe, {}).error(),
              "no hardware GLX adapter among [" + driver_line(llvmpipe) + "]");
    EXPECT_EQ(choose_adapter(None, card, {}).error(), "no (none wanted) GLX adapter among [" + driver_line(card) + "]");
}

TEST(OpenGlEsVersion, OlderThanThreeIsTooOldAndAClaimStandsForDesktopOpenGl) {
    const ContextFacts es2{.renderer = "r", .version = "OpenGL ES 2.0", .major = 2, .minor = 0, .es = true};
    const ContextFacts es3{.renderer = "r", .version = "OpenGL ES 3.0", .major = 3, .minor = 0, .es = true};
    EXPECT_EQ(too_old_text(es2, std::nullopt), "OpenGL ES 2.0 is older than 3.0");
    EXPECT_EQ(too_old_text(es3, std::nullopt), std::nullopt);
    // The claim replaces the context's real 3.0, and the text then speaks of OpenGL instead of
    // OpenGL ES.
    EXPECT_EQ(too_old_text(es3, ClaimedVersion{2, 1}), "OpenGL 2.1 is older than 3.0");
    // It works the other way too: a real 2.0 passes when 3.0 is claimed.
    EXPECT_EQ(too_old_text(es2, ClaimedVersion{3, 0}), std::nullopt);
    EXPECT_EQ(opengl_description(es3), "r (OpenGL ES 3.0)");
}

TEST(TestSwitchNumbers, OnlyPlainOrPlusSignedDigitsCount) {
    struct SlowCase {
        const char* text;
        std::optional<std::uint64_t> ms;
    };
    // Spaces around the number and one plus sign are accepted. The last case is 2^64, one more
    // than 64 bits can hold, and gives no value instead of wrapping round to 0.
    for (const SlowCase& c : {
             SlowCase{"250", 250},
             SlowCase{" +250 ", 250},
             SlowCase{"-5", std::nullopt},
             SlowCase{"abc", std::nullopt},
             SlowCase{"+", std::nullopt},
             SlowCase{"", std::nullopt},
             SlowCase{"18446744073709551616", std::nullopt},
         }) {
        EXPECT_EQ(parse_slow_start(c.text), c.ms) << c.text;
    }
    struct VersionCase {
        const char* text;
        std::optional<ClaimedVersion> version;
    };
    // Each side of the single dot is read as a number of its own, so " +3.+0 " is 3.0. 4294967296
    // is 2^32 and too large for a part.
    for (const VersionCase& c : {
             VersionCase{"2.1", ClaimedVersion{2, 1}},
             VersionCase{" +3.+0 ", ClaimedVersion{3, 0}},
             VersionCase{"2", std::nullopt},
             VersionCase{"2.", std::nullopt},
             VersionCase{".1", std::nullopt},
             VersionCase{"2.1.0", std::nullopt},
             VersionCase{"-2.1", std::nullopt},
             VersionCase{"4294967296.0", std::nullopt},
         }) {
        EXPECT_EQ(parse_gl_version(c.text), c.version) << c.text;
    }
}

TEST(FirstFrameWatchText, NamesTheRoadTheLimitAndTheTimeSinceStart) {
    // The attempt's number picks the name of the road. The limit of 10 s is part of the text,
    // while the 14 s come from the caller.
    EXPECT_EQ(no_first_frame_text(2, std::chrono::seconds(14)),
              "OpenGL ES (EGL) drew no first frame within 10 s (14 s after start)");
    EXPECT_EQ(no_first_frame_text(1, std::chrono::seconds(0)),
              "GLX (software) drew no first frame within 10 s (0 s after start)");
}

TEST(RelaunchEnvironment, DropsTheOverrideAndOurGlVariablesAndNamesTheDataFolder) {
    // QRV_RENDERERS is there to show that names are compared whole: it begins like QRV_RENDERER
    // and still stays.
    const std::vector<std::string> inherited{"PATH=/usr/bin",
                                             "QRV_RENDERER=egl",
                                             "QRV_RENDERERS=kept",
                                             "LIBGL_ALWAYS_SOFTWARE=1",
                                             "__GLX_VENDOR_LIBRARY_NAME=mesa",
                                             "QRV_DATA_DIR=/old"};
    // The data folder given replaces the inherited /old.
    EXPECT_EQ(relaunch_environment(inherited, {}, "/data"),
              (std::vector<std::string>{"PATH=/usr/bin", "QRV_RENDERERS=kept", "QRV_DATA_DIR=/data"}));
    // The user's own values come back as the user set them.
    const std::vector<std::string> user{"__GLX_VENDOR_LIBRARY_NAME=nvidia"};
    // The inherited mesa value goes and the user's nvidia comes in. LIBGL_ALWAYS_SOFTWARE is not
    // among the user's values and stays out, and without a data folder /old remains.
    EXPECT_EQ(relaunch_environment(inherited, user, std::nullopt),
              (std::vector<std::string>{"PATH=/usr/bin", "QRV_RENDERERS=kept", "QRV_DATA_DIR=/old",
                                        "__GLX_VENDOR_LIBRARY_NAME=nvidia"}));
}

TEST(DeviceLoss, ASecondLossCountsWithinTenMinutes) {
    // A fixed time instead of the clock lets the limit be tested to the second: a loss 599 s ago
    // counts, one 600 s ago no longer does.
    constexpr std::int64_t now = 1'800'000'000;
    struct Case {
        std::string stored;
        bool recent;
    };
    for (const Case& c : {
             Case{std::to_string(now - 599), true},
             Case{" +" + std::to_string(now - 10) + "\n", true},
             Case{std::to_string(now - 600), false},
             Case{std::to_string(now + 3600), true},  // ahead of the clock: 0 s ago
             Case{"", false},
             Case{"-5", false},
             Case{"soon", false},
         }) {
        // Text that is empty, negative or not a number counts as no earlier loss.
        EXPECT_EQ(lost_recently(c.stored, now), c.recent) << c.stored;
    }
}

TEST(OpenGlFreeze, TheInnermostDriverModuleBeforeOurOwnCode) {
    const std::string own = "/opt/harvel/harvel";
    struct Case {
        std::vector<std::string> modules;
        bool test_flag;
        std::optional<std::string> found;
    };
    // The modules run from the innermost call outwards and the search ends at our own, so the
    // libGLX_mesa behind it is not found. Empty names are passed over, and libGLdispatch and
    // libglfw do not count as drivers. With the test flag set, the switch's name is the answer
    // where no driver is found.
    for (const Case& c : {
             Case{{"/usr/lib/x86_64-linux-gnu/libc.so.6", "", "/usr/lib/libnvidia-glcore.so.535.54", own}, false,
                  "/usr/lib/libnvidia-glcore.so.535.54"},
             Case{{"/usr/lib/x86_64-linux-gnu/dri/radeonsi_dri.so"}, false,
                  "/usr/lib/x86_64-linux-gnu/dri/radeonsi_dri.so"},
             Case{{"libgallium-24.0.so", own}, false, "libgallium-24.0.so"},
             Case{{"/usr/lib/libEGL_mesa.so.0"}, false, "/usr/lib/libEGL_mesa.so.0"},
             Case{{"/usr/lib/libc.so.6", own, "/usr/lib/libGLX_mesa.so.0"}, false, std::nullopt},
             Case{{"/usr/lib/libc.so.6", own}, true, "QRV_TEST_GL_STALL"},
             Case{{"/usr/lib/libGLdispatch.so.0", "/usr/lib/libglfw.so.3"}, false, std::nullopt},
         }) {
        // front() needs at least one module, which each case has.
        EXPECT_EQ(opengl_icd_modules(c.modules, own, c.test_flag), c.found) << c.modules.front();
    }
}

}  // namespace
}  // namespace harvel::ui::host
