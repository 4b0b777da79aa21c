/*
 * Brings up a real window host and text engine for a test program, opens its main window, and
 * reports on standard output when drawing has come to rest. open_rig_host must succeed first,
 * because open_rig_main uses the host it stores and settle uses its engine and wake function.
 * Wakes from the engine and from the rig reach the host through one shared signal, which requests
 * a frame.
 */
#include "ui/dialogs/tests/rig/rig_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "i18n/ui_locale.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/start_look.h"

namespace harvel::ui::dialogs::testing {

void RigHost::settle(host::WindowId id) {
    // Only main window frames count, and once the count reaches 4 nothing more happens, so the
    // line is printed a single time.
    if (id != host::main_window_id || settled > 3) return;
    // A zero timeout makes this a poll, so drawing is not held up. A search still running puts the
    // count back to 0; the line needs four quiet frames in a row (1, 2, 3, 4).
    const bool searching = !engine->wait_for_fallbacks(std::chrono::milliseconds(0));
    settled = searching ? 0 : settled + 1;
    wake();
    if (settled > 3) {
        std::printf("rig drawn\n");
        std::fflush(stdout);
    }
}

std::optional<RigHost> open_rig_host(const char* program) {
    RigHost rig;
    const char* language = std::getenv("LANGUAGE");
    // Only the start of the value counts: "fa_IR" gives "fa", while "en:fa" or an unset variable
    // gives "en".
    rig.language = language && std::string_view(language).starts_with("fa") ? "fa" : "en";
    i18n::set_ui_language(rig.language);
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", program, opened.error().user_text().c_str());
        return std::nullopt;
    }
    rig.host = std::move(*opened);
    auto signal = rig.host->wake_signal();
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [signal] { signal->request_frame(); }});
    if (!made) {
        std::fprintf(stderr, "%s: the text engine did not start\n", program);
        return std::nullopt;
    }
    rig.engine = std::move(*made);
    rig.engine->refresh_fonts(rig.language);
    rig.engine->configure_text_path(rig.language, true, i18n::ui_is_rtl());
    // The host gets a plain pointer while the rig keeps ownership. Returning the rig moves the
    // unique_ptr, not the engine, so the pointer stays good.
    rig.host->set_text_engine(rig.engine.get());
    const auto handle = app::WakeHandle::make_empty();
    handle->fill(signal);
    rig.wake = app::WakeFunction(handle);
    theme::start_look("classic", theme::DarkModeSettings{}, rig.wake);
    return rig;
}

bool open_rig_main(RigHost& rig, const char* program, double zoom, float height) {
    host::WindowDescription description = host::app_viewport();
    description.title = "Harvel";
    // Zoom scales the size but not the position: at 1.5 the width is 1395.
    description.inner_size = host::Size{930 * zoom, height * zoom};
    description.position = host::Position{200, 150};
    if (auto shown = rig.host->open_main(description, zoom); !shown) {
        std::fprintf(stderr, "%s: %s\n", program, shown.error().user_text().c_str());
        return false;
    }
    return true;
}

}  // namespace harvel::ui::dialogs::testing
