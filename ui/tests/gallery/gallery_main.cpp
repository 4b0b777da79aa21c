// The gallery program: one window showing the page at the interface zoom
// (QRV_ZOOM when set). It prints "gallery drawn" once the fonts the page
// needs have been found and drawn, so a script knows when to take its
// screenshot; it runs until its window is closed. With `--shot FILE` it
// writes the window's pixels there as PNG at that point and ends.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "i18n/ui_locale.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/testing/xvfb_rig.h"
#include "ui/tests/gallery/gallery.h"
#include "ui/tests/gallery/gallery_frame.h"

namespace {

using namespace harvel::ui;

// Frames drawn after the last font search ends before the page counts as
// drawn: the found fonts reach the page on the next frame.
constexpr int settling_frames = 2;

int run(const std::optional<std::filesystem::path>& shot) {
    harvel::i18n::set_ui_language("en");
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "gallery: %s\n", opened.error().user_text().c_str());
        return 1;
    }
    host::WindowHost& window_host = **opened;
    auto wake = window_host.wake_signal();
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake->request_frame(); }});
    if (!made) {
        std::fprintf(stderr, "gallery: the text engine did not start\n");
        return 1;
    }
    text::TextEngine& engine = **made;
    engine.refresh_fonts("en");
    engine.configure_text_path("en", true, false);
    window_host.set_text_engine(&engine);

    const double zoom = host::interface_scale(100);
    host::WindowDescription description = host::app_viewport();
    description.title = "Harvel gallery";
    description.inner_size = host::Size{gallery::page_width * zoom, gallery::page_height * zoom};
    if (auto shown = window_host.open_main(description, zoom); !shown) {
        std::fprintf(stderr, "gallery: %s\n", shown.error().user_text().c_str());
        return 1;
    }

    bool closed = false;
    bool done = false;
    int settled = 0;
    auto ran = window_host.run({
        .logic = {},
        .update = gallery::gallery_body(engine),
        .close_asked = [&] { closed = true; },
        .keep_running = [&] { return !closed && !done; },
        .after_draw =
            [&](host::WindowId, int width, int height) {
                if (settled > settling_frames) return;
                const bool searching = !engine.wait_for_fallbacks(std::chrono::milliseconds(0));
                settled = searching ? 0 : settled + 1;
                if (settled <= settling_frames) {
                    wake->request_frame();
                    return;
                }
                if (shot) {
                    testing::write_png(*shot, testing::read_framebuffer(width, height));
                    done = true;
                }
                std::printf("gallery drawn\n");
                std::fflush(stdout);
            },
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "gallery: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: ui_gallery [--shot FILE]\n");
            return 2;
        }
    }
    return run(shot);
}
