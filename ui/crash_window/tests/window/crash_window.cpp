// The crash window's frame around a stand-in body (the report's contents
// come later): prints "crash window drawn" once its fonts are in, and the
// crash log's lines on standard error. --dark draws the classic dark
// palette; --test-screen WxH sets QRV_TEST_SCREEN.
// Usage: ui_crash_window_window [--dark] [--test-screen WxH] [--shot FILE]

#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logging/logger.h"
#include "ui/crash_window/crash_window_frame.h"
#include "ui/memory/labels/label.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    std::vector<char*> rest{argv[0]};
    bool dark = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--dark") {
            dark = true;
        } else if (std::string_view(argv[i]) == "--test-screen" && i + 1 < argc) {
            // The test runner passes no QRV_ switches: the screen comes as an option.
            ::setenv("QRV_TEST_SCREEN", argv[++i], 1);
        } else {
            rest.push_back(argv[i]);
        }
    }
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_pattern("%v");
    harvel::logging::logger("harvel::crash")->sinks().push_back(sink);
    harvel::logging::logger("harvel::crash")->set_level(spdlog::level::info);
    crash_window::CrashWindowState state;
    bool set_up = false;
    return page::run_page_window(
        {.name = "crash window",
         .title = std::string(crash_window::crash_window_title),
         .width = 300,
         .height = 200,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine, [&](memory::WidgetUi& ui) {
                 if (!set_up) {
                     if (dark) theme::set_dark_mode(true);
                     set_up = true;
                 }
                 crash_window::crash_window_frame(state, ui, [](memory::WidgetUi& body, const widgets::Rect& window) {
                     memory::winui::label(body, window.x0 + 12, window.y0 + 24, "the report goes here",
                                          theme::active_palette().text);
                 });
                 if (state.closing) std::fprintf(stderr, "closing\n");
             });
         },
         .language = "en",
         .decorated = true,
         .done = [&] { return state.closing; },
         .started = {}},
        static_cast<int>(rest.size()), rest.data());
}
