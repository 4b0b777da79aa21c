// The window host's drawing on llvmpipe: a 1280 x 1024 window on an Xvfb
// of its own, each frame 5,000 translucent boxes and 2,000 textured quads,
// timed from the frame's pass to the GPU's end (glFinish) over a few
// hundred frames. Prints the median, the 95th percentile and the mean;
// the aim is at most 8 ms a frame. Asserts nothing.
//
//   window_draw_bench [frames]   (default 300)

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "testing/temp_folder.h"
#include "ui/host/render/gl.h"
#include "ui/host/window_host.h"
#include "ui/testing/xvfb_rig.h"

using namespace harvel::ui;
using Clock = std::chrono::steady_clock;

namespace {

// Builds fixed lists of random boxes and quads, then lets the window host redraw them until enough
// frames are timed. The host's callbacks share main's local variables: logic notes the start,
// update fills the draw list and notes the end of the pass, and after_draw waits for the GPU and
// stores both durations. After the loop the times are sorted for the median and the percentile.
// The virtual display is started before the host and, being declared first, outlives it.
constexpr int boxes = 5000;
constexpr int quads = 2000;
constexpr int picture_side = 64;
constexpr host::TextureKey picture_key = 1;

struct Shape {
    ImVec2 from;
    ImVec2 to;
    ImU32 colour;
};

// Positions stop 40 short of the right and bottom edges and sides are at most 40, so each shape
// lies within the window: at 1280 wide, x is below 1240 and the right edge does not pass 1280.
std::vector<Shape> shapes(int count, float width, float height, std::mt19937& random) {
    std::uniform_real_distribution<float> x(0, width - 40);
    std::uniform_real_distribution<float> y(0, height - 40);
    std::uniform_real_distribution<float> side(4, 40);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<Shape> made;
    for (int at = 0; at < count; ++at) {
        const ImVec2 from(x(random), y(random));
        const int alpha = channel(random);
        // Premultiplied: no channel above the alpha.
        auto part = [&] { return channel(random) * alpha / 255; };
        // A drawn 200 under an alpha of 128 becomes 200 * 128 / 255 = 100.
        made.push_back({from, ImVec2(from.x + side(random), from.y + side(random)),
                        IM_COL32(part(), part(), part(), alpha)});
    }
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    harvel::testing::TempFolder folder;
    auto rig = testing::XvfbRig::start(folder.path(), "1280x1024x24");
    if (!rig) {
        std::fprintf(stderr, "window_draw_bench: %s\n", rig.error().text.c_str());
        return 2;
    }
    auto opened = host::WindowHost::open();
    if (!opened) return 2;
    host::WindowHost& window_host = **opened;
    host::WindowDescription description = host::app_viewport();
    description.title = "draw bench";
    description.inner_size = host::Size{1280, 1024};
    if (!window_host.open_main(description, 1)) return 2;

    // A fixed seed gives the same shapes on each run of the same build, so runs can be compared.
    // The boxes draw from the generator first, so changing their count changes the quads too.
    std::mt19937 random(7);
    const std::vector<Shape> box_shapes = shapes(boxes, 1280, 1024, random);
    const std::vector<Shape> quad_shapes = shapes(quads, 1280, 1024, random);
    host::QueuedPixels picture{.width = picture_side, .height = picture_side,
                               .rgba = std::vector<std::uint8_t>(picture_side * picture_side * 4)};
    // The cast keeps the low eight bits, so the pattern wraps: byte 36 is 252 and byte 37 is 259 -
    // 256 = 3.
    for (std::size_t at = 0; at < picture.rgba.size(); ++at) picture.rgba[at] = static_cast<std::uint8_t>(at * 7);
    window_host.textures().queue(picture_key, std::move(picture));

    std::vector<double> times;
    Clock::time_point began;
    Clock::time_point passed;
    std::vector<double> pass_times;
    auto ran = window_host.run({
        .logic = [&] { began = Clock::now(); },
        .update = [&](host::Ui& ui) {
            ImDrawList& painter = ui.painter();
            for (const Shape& box : box_shapes) painter.AddRectFilled(box.from, box.to, box.colour);
            const auto texture = window_host.textures().texture(picture_key);
            // Until the picture has a texture, a frame draws the boxes alone.
            if (texture) {
                const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(*texture));
                // The mask raises the tint's alpha to 255 and leaves its colour channels as they
                // are, so any translucency of a quad comes from the picture's own pixels.
                for (const Shape& quad : quad_shapes) painter.AddImage(id, quad.from, quad.to, ImVec2(0, 0), ImVec2(1, 1), quad.colour | IM_COL32_A_MASK);
            }
            // Asks for the next frame at once, as no input arrives to cause one.
            ui.frame_context().request_repaint();
            passed = Clock::now();
        },
        .close_asked = {},
        .keep_running = [&] { return static_cast<int>(times.size()) < frames; },
        .after_draw = [&](host::WindowId, int, int) {
            // GL calls may return before the drawing is done; without this wait the time would
            // miss work still queued.
            glFinish();
            // The first frames upload the picture and warm the driver up.
            if (window_host.frames() > 5) {
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                pass_times.push_back(std::chrono::duration<double, std::milli>(passed - began).count());
            }
        },
        .card_reset = {},
    });
    // Past this point there is at least one time, which the indexing and the divisions below rely
    // on.
    if (!ran || times.empty()) return 1;
    std::vector<double> sorted = times;
    std::ranges::sort(sorted);
    double total = 0;
    for (const double time : times) total += time;
    double pass_total = 0;
    for (const double time : pass_times) pass_total += time;
    std::printf("%d boxes and %d textured quads at 1280 x 1024, %zu frames: median %.2f ms, 95th percentile %.2f ms, "
                "mean %.2f ms a frame (aim: at most 8 ms), of which the pass %.2f ms\n",
                boxes, quads, times.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100],
                total / static_cast<double>(times.size()), pass_total / static_cast<double>(times.size()));
    return 0;
}
