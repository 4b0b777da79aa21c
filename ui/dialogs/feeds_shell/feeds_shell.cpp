// The feeds window's tabs and Close over the tab control of the choice
// widgets.

#include "ui/dialogs/feeds_shell/feeds_shell.h"

#include <array>
#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

constexpr std::array<std::string_view, 2> page_names{"Feeds", "Download rules"};
constexpr float tabs_start = 12;

}  // namespace

// How far the content moves up in this frame. The shell uses it for the page frame and Close; a
// page that places things by the same value stays in line with them.
float feeds_lift(memory::WidgetUi& ui) { return body_give(ui, feeds_size.height, feeds_give); }

DialogStep<> feeds_shell(memory::WidgetUi& ui, float width, std::size_t& page, memory::Point origin,
                         const PageDrawer& draw_page) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const auto specs = choice::winui::captioned_tabs(ui, page_names, tabs_start);
    // An index past the last tab falls back to the first before the tab control or the page drawer
    // sees it.
    if (page >= specs.size()) page = 0;
    const float lift = feeds_lift(ui);
    // The frame's bottom and Close rise by the same lift, which keeps 12 between them: a lift of
    // 60 puts the bottom at 394 and Close at 406 to 427.
    const widgets::Rect frame{origin.x + 10, origin.y + 8, origin.x + 752, origin.y + 454 - lift};
    const auto change = choice::winui::tabs(ui, {origin.x, origin.y}, frame, specs, page);
    // Stored before draw_page runs, so a clicked tab shows its page in the same frame.
    if (change.changed) page = change.index;
    draw_page(ui, page, origin);
    // At the trailing corner: mirrored right to left like the pages.
    const bool close = buttons::winui::text_button(ui, design_rect(origin, 663, 466 - lift, 750, 487 - lift), "&Close",
                                                   widgets::ButtonKind::normal, false)
                           .clicked;
    if (close || memory::ui_input::escape_pressed(ui.input())) return Closed{};
    return Open{};
}

}  // namespace harvel::ui::dialogs
