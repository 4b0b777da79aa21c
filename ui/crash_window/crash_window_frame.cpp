// The crash report window's frame; see crash_window_frame.h.
#include "ui/crash_window/crash_window_frame.h"

#include <chrono>

#include "i18n/tr.h"
#include "logging/logger.h"
#include "ui/dialogs/frame/window_fit.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/memory/input/window_queries.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::crash_window {
namespace {

// Runs one frame of the crash window around contents that the caller passes in. The steps meant to
// happen once are latched in CrashWindowState, so the caller must pass the same state each frame;
// the close check, the repaint request and the fill run every time. place_known holds back the
// size fit until the viewport state has all four values it tests.
bool place_known(const app::ViewportState& state) {
    return state.outer_position && state.inner_size && state.maximized && state.minimized;
}

}  // namespace

void crash_window_frame(CrashWindowState& state, memory::WidgetUi& ui, const CrashContents& contents) {
    app::FrameContext& context = ui.host().frame_context();
    const bool dark = theme::dark_mode();
    const std::string title = i18n::tr(crash_window_title);
    if (!state.opened) {
        logging::logger("harvel::crash")->info("window opened: {}", crash_window_id);
        state.opened = true;
    }
    // The window is found by its title once the window manager has it:
    // tried each frame until it took the variant.
    if (!state.variant_set) state.variant_set = host::win32::set_dark_title_bar(title, dark);
    // Skipped and tried again next frame while the place is unknown. The latch keeps a later
    // resize by the user from being overridden.
    if (!state.fitted && place_known(context.viewport())) {
        const dialogs::DialogScreen screen = dialogs::screen_of_process(
            context.zoom(), context.pixels_per_point(),
            [](std::int64_t x, std::int64_t y) { return host::win32::work_area_at(static_cast<int>(x), static_cast<int>(y)); });
        dialogs::fit_window_to_monitor(context, screen, crash_window_smallest, crash_window_size);
        state.fitted = true;
    }
    // Set here and not cleared, so a request seen in one frame still holds for whoever reads the
    // state afterwards.
    if (memory::ui_input::close_requested(ui.input())) state.closing = true;
    // Keeps frames coming without input, so the tries above go on.
    context.request_repaint_after(std::chrono::seconds(1));

    const widgets::Rect whole{0, 0, ui.window().width, ui.window().height};
    widgets::fill_rect(ui.painter(), whole, theme::active_palette().window, 0);
    // Drawn after the fill, which would otherwise cover it. An empty function leaves the plain
    // window.
    if (contents) contents(ui, whole);
}

}  // namespace harvel::ui::crash_window
