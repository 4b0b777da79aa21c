// The memory's test window as a program: it prints "drawn" once its fonts
// are in and drawn, then "focused NAME" each time the focus moves
// ("none" before any), so a script driving it with xdotool knows what the
// keys did. `--cues` sets "keyboard-cues" as the main window does;
// `--persian` runs the interface in Persian with a Persian cut label. The
// light palette is used, whose access keys show only with the cues.

#include <cstdio>
#include <cstring>
#include <string>

#include "i18n/ui_locale.h"
#include "ui/host/window_host.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "window/memory_window.h"

namespace {

using namespace harvel::ui;

// Frames drawn after the last font search ends before the window counts as
// drawn: the found fonts reach it on the next frame.
constexpr int settling_frames = 2;

int run(const memory::testing::MemoryWindowOptions& options) {
    const char* language = options.persian ? "fa" : "en";
    harvel::i18n::set_ui_language(language);
    // The light classic palette: its access keys show only with the cues
    // (the dark one shows them always).
    theme::set_dark_mode(false);
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "memory window: %s\n", opened.error().user_text().c_str());
        return 1;
    }
    host::WindowHost& window_host = **opened;
    auto wake = window_host.wake_signal();
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake->request_frame(); }});
    if (!made) {
        std::fprintf(stderr, "memory window: the text engine did not start\n");
        return 1;
    }
    text::TextEngine& engine = **made;
    engine.refresh_fonts(language);
    engine.configure_text_path(language, true, harvel::i18n::ui_is_rtl());
    window_host.set_text_engine(&engine);

    host::WindowDescription description = host::app_viewport();
    description.title = "Harvel memory";
    description.inner_size = host::Size{memory::testing::memory_window_width, memory::testing::memory_window_height};
    if (auto shown = window_host.open_main(description, 1.0); !shown) {
        std::fprintf(stderr, "memory window: %s\n", shown.error().user_text().c_str());
        return 1;
    }

    bool closed = false;
    int settled = 0;
    std::string focused = "none";
    auto ran = window_host.run({
        .logic = {},
        .update = memory::memory_body(&engine,
                                      [&](memory::WidgetUi& ui) {
                                          const std::string now = memory::testing::memory_window(ui, options);
                                          if (now != focused && settled > settling_frames) {
                                              focused = now;
                                              std::printf("focused %s\n", focused.c_str());
                                              std::fflush(stdout);
                                          }
                                      }),
        .close_asked = [&] { closed = true; },
        .keep_running = [&] { return !closed; },
        .after_draw =
            [&](host::WindowId, int, int) {
                if (settled > settling_frames) return;
                const bool searching = !engine.wait_for_fallbacks(std::chrono::milliseconds(0));
                settled = searching ? 0 : settled + 1;
                if (settled <= settling_frames) {
                    wake->request_frame();
                    return;
                }
                std::printf("drawn\n");
                std::fflush(stdout);
            },
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "memory window: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    memory::testing::MemoryWindowOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cues") == 0) {
            options.keyboard_cues = true;
        } else if (std::strcmp(argv[i], "--persian") == 0) {
            options.persian = true;
        } else {
            std::fprintf(stderr, "usage: ui_memory_window [--cues] [--persian]\n");
            return 2;
        }
    }
    return run(options);
}
