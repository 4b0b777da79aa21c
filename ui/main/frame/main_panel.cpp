/*
 * Paints the background first, since everything later draws over it, then hands the value
 * own_caption returns to main_window as the top its bars start from.
 */
#include "ui/main/frame/main_panel.h"

#include "ui/memory/access/lit_item.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::mainframe {

void main_window_panel(app::App& app, memory::WidgetUi& ui, MainWindowState& state) {
    const host::WindowReport& report = ui.window();
    widgets::fill_rect(ui.painter(), {0, 0, report.width, report.height}, theme::active_palette().window, 0);
    const float top = own_caption(ui, state.caption, report.width);
    main_window(app, ui, state, report.width, report.height, top);
    // Last, once main_window has drawn its menus for this frame.
    memory::ui_access::announce_lit_item(ui);
}

}  // namespace harvel::ui::mainframe
