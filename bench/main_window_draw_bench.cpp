// The main window's whole frame on llvmpipe: the App holding 10,000 or
// 100,000 downloads (8 marked downloading) sorted by Size with a Contains
// filter, in a 1600 x 1000 window on an Xvfb of its own, each frame drawn
// to the GPU's end (glFinish), whether or not it changed. Timed from the
// frame's start to that end over a few hundred frames, still and with the
// list scrolled a page each frame; prints the medians, the 95th
// percentiles and the window thread's share before the GPU pass. The aim
// is at most 8 ms a frame. Asserts nothing.
//
//   main_window_draw_bench [rows [frames]]   (default 10000 and 300)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/core/app.h"
#include "bench/support/generated_rows.h"
#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "ui/host/render/gl.h"
#include "ui/host/window_host.h"
#include "ui/main/frame/main_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/xvfb_rig.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"

using namespace harvel;
using namespace harvel::ui;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t running_rows_drawn = 8;
constexpr int window_width = 1600;
constexpr int window_height = 1000;
constexpr float row_height = 17;
constexpr std::size_t page_rows = 50;  // about the rows a 1000-pixel window shows
constexpr int warm_frames = 5;

struct Times {
    std::vector<double> whole;
    std::vector<double> pass;
};

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double percentile_95(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() * 95 / 100];
}

}  // namespace

int main(int argc, char** argv) {
    const auto row_count = static_cast<std::uint64_t>(argc > 1 ? std::atoll(argv[1]) : 10000);
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    harvel::testing::TempFolder folder;
    auto rig = ui::testing::XvfbRig::start(folder.path(), "1600x1000x24");
    if (!rig) {
        std::fprintf(stderr, "main_window_draw_bench: %s\n", rig.error().text.c_str());
        return 2;
    }
    auto opened = host::WindowHost::open();
    if (!opened) return 2;
    host::WindowHost& window_host = **opened;
    host::WindowDescription description = host::app_viewport();
    description.title = "main window draw bench";
    description.inner_size = host::Size{window_width, window_height};
    if (!window_host.open_main(description, 1)) return 2;

    auto engine = harvel::bench::english_text_engine();
    if (!engine) return 2;
    window_host.set_text_engine(engine.get());
    engine::Runtime runtime(1);
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.list_path = (folder.path() / "downloads.json").string();
    auto application = app::App::create(std::move(links), bench::generated_list(row_count, running_rows_drawn));
    mainframe::MainWindowState window_state;
    window_state.list.layout.sort = model::ColumnSort{2, true};
    window_state.list.filters[0] = list::ColumnFilter::containing(".");
    const host::FrameBody body = memory::memory_body(engine.get(), [&](memory::WidgetUi& ui) {
        mainframe::main_window(*application, ui, window_state, window_width, window_height, 0);
    });

    bool scrolled = false;
    std::size_t first = 0;
    Times still, scrolling;
    Clock::time_point began;
    Clock::time_point passed;
    auto ran = window_host.run({
        .logic =
            [&] {
                began = Clock::now();
                if (!scrolled) return;
                first = (first + page_rows) % (row_count - page_rows);
                window_state.list.scroll_y = static_cast<float>(first) * row_height;
            },
        .update =
            [&](host::Ui& ui) {
                body(ui);
                ui.frame_context().request_repaint();
                passed = Clock::now();
            },
        .close_asked = {},
        .keep_running = [&] { return static_cast<int>(scrolling.whole.size()) < frames; },
        .after_draw =
            [&](host::WindowId, int, int) {
                glFinish();
                if (window_host.frames() <= warm_frames) return;
                Times& times = scrolled ? scrolling : still;
                times.whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                times.pass.push_back(std::chrono::duration<double, std::milli>(passed - began).count());
                if (static_cast<int>(still.whole.size()) >= frames) scrolled = true;
            },
        .redraw_unchanged = true,
        .card_reset = {},
    });
    if (!ran || still.whole.empty() || scrolling.whole.empty()) return 1;
    for (const auto& [what, times] : {std::pair{"still", &still}, std::pair{"scrolled a page", &scrolling}}) {
        std::printf("main window %d x %d on llvmpipe, %llu rows, %s, %zu frames: median %.2f ms, 95th percentile "
                    "%.2f ms a frame (aim: at most 8 ms), of which the window thread's pass %.2f ms\n",
                    window_width, window_height, static_cast<unsigned long long>(row_count), what,
                    times->whole.size(), median(times->whole), percentile_95(times->whole), median(times->pass));
    }
    return 0;
}
