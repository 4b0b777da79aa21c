// The keyboard shortcuts window over the frame of every dialog.

#include "ui/dialogs/help/shortcuts_window.h"

#include <algorithm>
#include <string>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/help/shortcut_table.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

DialogStep<> shortcuts_window(DialogOwner& owner) {
    const DialogRequest request{.id = "shortcuts",
                                .title = "Keyboard shortcuts",
                                .base_size = shortcuts_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [](memory::WidgetUi& ui, memory::Point origin) {
        return shortcuts_body(ui, shortcuts_size.width, help::shortcut_table.size(), origin);
    });
}

DialogStep<> shortcuts_body(memory::WidgetUi& ui, float width, std::size_t rows, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const theme::Colour text = theme::active_palette().text;
    const std::size_t shown = std::min(rows, help::shortcut_table.size());
    for (std::size_t r = 0; r < shown; ++r) {
        const help::ShortcutRow& row = help::shortcut_table[r];
        const float y = origin.y + shortcut_row_y(r);
        const auto key = static_cast<std::uint64_t>(y);
        text_widgets::winui::elided_label(ui, origin.x + 16, y, i18n::tr_ctx("key", row.keys), text, origin.x + 174,
                                          {"keys", key});
        text_widgets::winui::elided_label(ui, origin.x + 184, y, i18n::tr(row.what), text, origin.x + 504,
                                          {"what", key});
    }
    const float ok_y = origin.y + shortcuts_ok_y(rows);
    const bool ok = buttons::winui::text_button(ui, {origin.x + 436, ok_y, origin.x + 509, ok_y + 21}, "OK",
                                                widgets::ButtonKind::default_button, true)
                        .clicked;
    if (ok || memory::ui_input::escape_or_enter_pressed(ui.input())) return Closed{};
    return Open{};
}

}  // namespace harvel::ui::dialogs
