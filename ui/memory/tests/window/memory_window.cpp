/*
 * Draws one pass of a small fixed window and answers which of its areas has the focus. After the
 * background and the box's caption, memory_window walks the places table; each row is registered
 * for input, painted according to its focus and described to the screen reader. The cut label
 * comes last and asks for a tip only if its text did not fit. Its text and rectangle also have
 * functions of their own, so a test can compare with or point at exactly what was drawn.
 */
#include "memory_window.h"

#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory::testing {
namespace {

// The name serves both as the area's id and as the answer of memory_window, so it must be unique
// in the table.
struct Place {
    const char* name;
    const char* caption;
    Rect rect;
    AccessRole role;
};

// The rows register in this order, which has to stay that of memory_window_areas in the header.
// The box has no caption here because its name comes from the label beside it.
const Place places[] = {
    {"name", "", {90, 30, 270, 54}, AccessRole::edit},
    {"start", "&Start", {290, 30, 370, 54}, AccessRole::push_button},
    {"stop", "S&top", {380, 30, 460, 54}, AccessRole::push_button},
};

constexpr Rect cut_label{20, 110, 220, 130};

}  // namespace

std::string memory_window_long_text(bool persian) {
    if (persian) {
        return "فایل بایگانی کامل مجموعه از آینه در حال دانلود است و پس از رسیدن همه بخش‌ها در پوشه "
               "دانلودها ذخیره می‌شود؛ تا آن زمان می‌توانید دانلودهای دیگر را هم اضافه کنید";
    }
    return "The file archive-of-the-whole-collection-2026.zip is being downloaded from the mirror at "
           "files.example.org and will be saved in the Downloads folder once every part has arrived";
}

Rect memory_window_cut_label() { return cut_label; }

std::string memory_window(WidgetUi& ui, const MemoryWindowOptions& options) {
    if (options.keyboard_cues) put_keyboard_cues(ui.store());
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    widgets::fill_rect(painter, {0, 0, ui.window().width, ui.window().height}, palette.window, 0);

    // Drawn ahead of the box it names, whose row then asks last_caption_for for that name.
    winui::caption_label(ui, 20, 46, "&Name:", palette.text);
    std::string focused = "none";
    for (const Place& place : places) {
        const UiId id = root_id(place.name);
        const Response response = interact(ui, id, place.rect, Sense::click_focus);
        const bool edit = place.role == AccessRole::edit;
        widgets::fill_rect(painter, place.rect, edit ? palette.field : palette.button, 0);
        const bool has_focus = ui_memory::has_focus(id);
        widgets::stroke_rect(painter, place.rect, has_focus ? 2 : 1, has_focus ? palette.focus_ring : palette.field_border, 0);
        if (has_focus) focused = place.name;
        std::string name = place.caption;
        if (edit) {
            // Without a caption for the rectangle the box is reported with an empty name.
            name = winui::last_caption_for(ui, place.rect).value_or("");
        } else {
            winui::caption_label(ui, place.rect.x0 + 16, place.rect.y0 + 16, place.caption, palette.text);
        }
        winui::widget_access_info(ui, response, place.role, name, true, Selected::none);
    }

    const std::string text = memory_window_long_text(options.persian);
    // The text may run from x 20 to x 220, so 200 points are all it gets.
    const winui::LabelResult shown =
        winui::single_line_label(ui, cut_label.x0, cut_label.y0 + 14, text, palette.text, cut_label.x1);
    if (shown.changed) full_text_tip(ui, cut_label, "memory-window", "cut", text);
    return focused;
}

}  // namespace harvel::ui::memory::testing
