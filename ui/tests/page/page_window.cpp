/*
 * Opens one window and runs a page's body in it until the page ends, the window is closed or a
 * picture has been taken. The parts are made in order: language, host, text engine, theme, window,
 * then the loop. The engine needs the host's wake signal, and the page's body needs the engine.
 * After each draw a count of quiet frames decides whether the fonts have settled; at that moment
 * the drawn line is printed and, if a shot was asked for, the PNG is written.
 */
#include "ui/tests/page/page_window.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "i18n/ui_locale.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/testing/xvfb_rig.h"
#include "ui/theme/start_look.h"
#include "ui/theme/toolkit_style.h"

namespace harvel::ui::page {
namespace {

// Frames drawn after the last font search ends before the page counts as
// drawn: the found fonts reach the page on the next frame.
constexpr int settling_frames = 2;

// The settings' own defaults: the classic look, following the desktop's
// dark mode.
constexpr const char* default_theme = "classic";

// The window's ImGui context takes the look at its first frame, as every
// window does when it is made.
host::FrameBody styled(host::FrameBody body) {
    // The flag lives in the closure, which is why it is mutable: the first call applies the style
    // before the body draws, and later calls go straight to the body.
    return [body = std::move(body), styled = false](host::Ui& ui) mutable {
        if (!styled) {
            theme::apply_style();
            styled = true;
        }
        body(ui);
    };
}

int run(const PageWindow& page, const std::optional<std::filesystem::path>& shot) {
    const char* name = page.name.c_str();
    i18n::set_ui_language(page.language);
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", name, opened.error().user_text().c_str());
        return 1;
    }
    host::WindowHost& window_host = **opened;
    auto wake = window_host.wake_signal();
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake->request_frame(); }});
    if (!made) {
        std::fprintf(stderr, "%s: the text engine did not start\n", name);
        return 1;
    }
    text::TextEngine& engine = **made;
    engine.refresh_fonts(page.language);
    engine.configure_text_path(page.language, true, i18n::ui_is_rtl());
    window_host.set_text_engine(&engine);

    const auto handle = app::WakeHandle::make_empty();
    handle->fill(wake);
    theme::start_look(default_theme, theme::DarkModeSettings{}, app::WakeFunction(handle));

    const double zoom = host::interface_scale(100);
    host::WindowDescription description = host::app_viewport();
    description.title = page.title;
    // The page gives its size in points: at a zoom of 1.5, a page 400 wide asks for 600.
    description.inner_size = host::Size{page.width * zoom, page.height * zoom};
    description.decorated = page.decorated;
    if (auto shown = window_host.open_main(description, zoom); !shown) {
        std::fprintf(stderr, "%s: %s\n", name, shown.error().user_text().c_str());
        return 1;
    }

    if (page.started) page.started([wake] { wake->request_frame(); });
    bool closed = false;
    bool done = false;
    int settled = 0;
    auto ran = window_host.run({
        .logic = {},
        .update = styled(page.body(engine)),
        .close_asked = [&] { closed = true; },
        .keep_running = [&] { return !closed && !done && !(page.done && page.done()); },
        .after_draw =
            [&](host::WindowId, int width, int height) {
                // With settling_frames at 2, three quiet frames in a row take the count to 1, 2
                // and 3, and the third gets past the test below. The count then stays at 3, so
                // later frames return here and the drawn line is printed once.
                if (settled > settling_frames) return;
                // A limit of zero only asks whether a search is still going, without holding up
                // the frame. A search puts the count back to 0.
                const bool searching = !engine.wait_for_fallbacks(std::chrono::milliseconds(0));
                settled = searching ? 0 : settled + 1;
                if (settled <= settling_frames) {
                    // Without this request a page at rest could stop drawing before the count is
                    // reached.
                    wake->request_frame();
                    return;
                }
                if (shot) {
                    testing::write_png(*shot, testing::read_framebuffer(width, height));
                    // Ends the loop through keep_running; the drawn line below is still printed
                    // first.
                    done = true;
                }
                std::printf("%s drawn\n", name);
                std::fflush(stdout);
            },
        .redraw_unchanged = true,
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "%s: %s\n", name, ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int run_page_window(const PageWindow& page, int argc, char** argv) {
    std::optional<std::filesystem::path> shot;
    for (int i = 1; i < argc; ++i) {
        // A `--shot` with no file after it fails the second test and ends in the usage message.
        // Given twice, the last file counts.
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--shot FILE]\n", std::filesystem::path(argv[0]).filename().c_str());
            return 2;
        }
    }
    return run(page, shot);
}

}  // namespace harvel::ui::page
