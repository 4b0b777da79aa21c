// The keyboard shortcuts window over the frame of every dialog.

#include "ui/dialogs/help/shortcuts_window.h"

#include <algorithm>
#include <string>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/help/shortcut_table.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"
#include "ui/memory/state/named_forms.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

namespace {
// One id names the window and also the extra height that the body stores and the window reads
// back, so they have to stay the same string.
constexpr std::string_view shortcuts_id = "shortcuts";
}  // namespace

// The height is read before the body runs, and the body measures the wrapping anew while drawing.
// A change in wrapping, such as after a switch of language, therefore reaches the window's size on
// a later frame.
DialogStep<> shortcuts_window(DialogOwner& owner) {
    const float extra = memory::ui_state::get_grow(shortcuts_id);
    const DialogRequest request{.id = shortcuts_id,
                                .title = "Keyboard shortcuts",
                                .base_size = {shortcuts_size.width, shortcuts_size.height + extra},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [](memory::WidgetUi& ui, memory::Point origin) {
        return shortcuts_body(ui, shortcuts_size.width, help::shortcut_table.size(), origin);
    });
}

// Draws the rows from the top while `wrapped` gathers the height of the extra lines so far, then
// places OK below them all.
DialogStep<> shortcuts_body(memory::WidgetUi& ui, float width, std::size_t rows, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const theme::Colour text = theme::active_palette().text;
    // Keeps the index inside the table when a caller passes a larger `rows`.
    const std::size_t shown = std::min(rows, help::shortcut_table.size());
    // Each row starts below the lines the rows above it wrapped onto.
    float wrapped = 0;
    for (std::size_t r = 0; r < shown; ++r) {
        const help::ShortcutRow& row = help::shortcut_table[r];
        const float y = origin.y + shortcut_row_y(r) + wrapped;
        const std::size_t key_lines = paragraphs::winui::paragraph(ui, origin.x + 16, y, i18n::tr_ctx("key", row.keys),
                                                                   text, origin.x + 174, shortcut_line_pitch);
        const std::size_t what_lines = paragraphs::winui::paragraph(ui, origin.x + 184, y, i18n::tr(row.what), text,
                                                                    origin.x + 504, shortcut_line_pitch);
        // The taller column decides the row's height. The 1 keeps the unsigned `lines - 1` below
        // from wrapping if both columns report no lines.
        const std::size_t lines = std::max<std::size_t>({key_lines, what_lines, 1});
        // Only lines past the first add height: a key text on one line beside a description on
        // three pushes the later rows down by 26.
        wrapped += shortcut_line_pitch * static_cast<float>(lines - 1);
    }
    paragraphs::remember_extra_height(ui, shortcuts_id, wrapped);
    // With 29 rows and nothing wrapped, OK starts 552 below the origin.
    const float ok_y = origin.y + shortcuts_ok_y(rows) + wrapped;
    const bool ok = buttons::winui::text_button(ui, {origin.x + 436, ok_y, origin.x + 509, ok_y + 21}, "&OK",
                                                widgets::ButtonKind::default_button, true)
                        .clicked;
    if (ok || memory::ui_input::escape_or_enter_pressed(ui.input())) return Closed{};
    return Open{};
}

}  // namespace harvel::ui::dialogs
