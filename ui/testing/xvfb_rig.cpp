/*
 * Gives tests a virtual X display, optionally with openbox managing it, and the means to look at
 * the result. start brings up the server, points DISPLAY at it and returns the rig once the window
 * manager is ready. run then starts command-line tools and collects their output, which start
 * itself uses to poll for readiness. Separately, the framebuffer can be read into top-down RGBA
 * pixels and written as a PNG.
 */
#include "ui/testing/xvfb_rig.h"

#include <stdlib.h>

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "testing/patience.h"
#include "testing/temp_folder.h"
#include "ui/host/render/gl.h"

namespace harvel::ui::testing {
namespace {

using namespace std::chrono_literals;
constexpr auto tool_limit = 30s;
// openbox claims the screen in well under a second on an idle machine; the
// python rigs' bound (x_display.py), scaled by the machine's load.
constexpr auto window_manager_idle_limit = 30s;

}  // namespace

std::expected<std::unique_ptr<XvfbRig>, harvel::testing::DisplayFailure> XvfbRig::start(
    const std::filesystem::path& folder, const std::string& screen, bool window_manager) {
    using harvel::testing::DisplayFailure;
    // Checked before any server is started; the spawn below dereferences the same lookup.
    if (window_manager && !harvel::testing::find_program("openbox"))
        return std::unexpected(DisplayFailure{true, "openbox is not installed (scripts/setup installs it)"});
    // openbox ends at once on a number Xvfb told but that it cannot use (a
    // server of another network namespace holds that number's socket file):
    // that is no display, so another server is started, twice at most.
    std::string told;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto log = folder / ("openbox-" + std::to_string(attempt) + ".log");
        auto display = harvel::testing::XvfbDisplay::start(folder / ("xvfb-" + std::to_string(attempt) + ".log"),
                                                           screen);
        if (!display) return std::unexpected(display.error());
        ::setenv("DISPLAY", display->name().c_str(), 1);
        // The rig is local to the attempt: when openbox ends early, it is destroyed with what it
        // holds before the next server is started.
        std::unique_ptr<XvfbRig> rig(new XvfbRig(folder, std::move(*display)));
        if (!window_manager) return rig;
        // openbox gets no display argument, so DISPLAY has to be set before this point.
        auto openbox = harvel::testing::ChildProcess::spawn(
            {harvel::testing::find_program("openbox")->string(), "--sm-disable"}, log);
        if (!openbox) return std::unexpected(DisplayFailure{false, "openbox did not start: " + openbox.error()});
        rig->window_manager_.emplace(std::move(*openbox));
        // openbox takes the screen once it has claimed the window manager's selection.
        const auto window_manager_limit = harvel::testing::within(window_manager_idle_limit);
        // Polling ends in one of three ways: the screen is taken, the time is up, or openbox has
        // exited.
        for (auto until = std::chrono::steady_clock::now() + window_manager_limit;
             std::chrono::steady_clock::now() < until && rig->window_manager_->running();) {
            // A window manager that follows the EWMH convention sets this root property to a
            // window id. If xprop cannot be run the output is empty and polling goes on.
            if (rig->run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") != std::string::npos)
                return rig;
            std::this_thread::sleep_for(50ms);
        }
        told = rig->display() + ": " + harvel::testing::read_file(log);
        // Still running means it was too slow, which is reported at once; only an openbox that
        // exited leads to another attempt.
        if (rig->window_manager_->running()) {
            return std::unexpected(DisplayFailure{false, "openbox did not take the screen within " +
                                                             std::to_string(window_manager_limit.count() / 1000) +
                                                             " s (" + told + ")"});
        }
    }
    return std::unexpected(DisplayFailure{false, "openbox ended at once on three displays; the last " + told});
}

// Blocks until the tool exits or its time limit passes. The argument list must not be empty, as
// its first entry names the program; one that cannot be found or started gives a default Run.
XvfbRig::Run XvfbRig::run(std::vector<std::string> arguments) const {
    const auto program = harvel::testing::find_program(arguments.front());
    if (!program) return {};
    arguments.front() = program->string();
    // Shared by all rigs in the process and atomic, so calls from several threads still get
    // separate output files.
    static std::atomic<int> runs{0};
    const auto log = folder_ / ("tool-" + std::to_string(++runs) + ".out");
    auto child = harvel::testing::ChildProcess::spawn(std::move(arguments), log);
    if (!child) return {};
    const auto code = child->wait_for_exit(tool_limit);
    // A code of -1 stands for a tool that gave no exit code within the limit; the output is
    // whatever its file holds by then.
    return {.code = code.value_or(-1), .output = harvel::testing::read_file(log)};
}

std::array<int, 4> Pixels::at(int x, int y) const {
    // Rows lie one after another, four bytes a pixel: with a width of 10, x 3 and y 2 start at (2
    // * 10 + 3) * 4 = 92. The point must lie inside the image, since nothing checks it.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// Needs a current GL context and must run before the buffers are swapped, because it reads the
// back buffer.
Pixels read_framebuffer(int width, int height) {
    Pixels pixels{.width = width, .height = height, .rgba = std::vector<std::uint8_t>(
                                                        static_cast<std::size_t>(width) * height * 4)};
    std::vector<std::uint8_t> bottom_up(pixels.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL's first row is the bottom one, so the rows are copied in reverse: at height 3, row 0
        // comes from row 2.
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                    pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return pixels;
}

bool write_png(const std::filesystem::path& path, const Pixels& pixels) {
    // The last argument is the row stride in bytes, matching the unpadded rows; stb returns 0 on
    // failure.
    return stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4) != 0;
}

}  // namespace harvel::ui::testing
