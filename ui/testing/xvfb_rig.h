#pragma once
// The Xvfb rig of the window tests: an X server of the test's own (with
// openbox on it when frames and focus matter), DISPLAY pointed at it for
// this process, the X tools run against it, and a window's pixels read
// back from GL and written as PNG for a look.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/xvfb_display.h"

namespace harvel::ui::testing {

class XvfbRig {
public:
    // Why not, when Xvfb (or openbox, when asked for) is missing or did
    // not come up in time.
    static std::expected<std::unique_ptr<XvfbRig>, harvel::testing::DisplayFailure> start(
        const std::filesystem::path& folder, const std::string& screen = "1280x1024x24", bool window_manager = false);
    const std::string& display() const { return display_.name(); }
    // A tool (xdotool, xprop) with its arguments on the display: its exit
    // code and standard output.
    struct Run {
        int code = -1;
        std::string output;
    };
    Run run(std::vector<std::string> arguments) const;

private:
    XvfbRig(std::filesystem::path folder, harvel::testing::XvfbDisplay display)
        : folder_(std::move(folder)), display_(std::move(display)) {}
    std::filesystem::path folder_;
    harvel::testing::XvfbDisplay display_;
    std::optional<harvel::testing::ChildProcess> window_manager_;
};

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom

    std::array<int, 4> at(int x, int y) const;
};

// In a test body: skipped where a program the display needs is missing,
// failed where the display did not come up.
#define HARVEL_WITHOUT_DISPLAY(failure)                             \
    do {                                                            \
        if ((failure).missing) GTEST_SKIP() << (failure).text;       \
        FAIL() << "no display for the window test: " << (failure).text; \
    } while (false)

// The current GL context's framebuffer (before its swap).
Pixels read_framebuffer(int width, int height);
bool write_png(const std::filesystem::path& path, const Pixels& pixels);

}  // namespace harvel::ui::testing
