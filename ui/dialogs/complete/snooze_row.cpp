/*
 * Lays out one row from measured text: a check box, its label, then a menu button whose place and
 * width follow the translated captions. The two small functions hold the arithmetic and need no
 * window, while snooze_row measures, draws and reports the pick. The box is edited through the
 * caller's reference; the pick lasts for one frame, so the caller has to store it.
 */
#include "ui/dialogs/complete/snooze_row.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/choice/menu_button/menu_button.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::dialogs {
namespace {

constexpr float box_x = 24;
constexpr float label_after_box = 16;
constexpr float button_after_label = 12;

}  // namespace

// Text 100 wide gives 130; 40 would give 70 and is raised to 80; 140 would give 170 and is cut to
// 160.
float snooze_button_width(float text_width) { return std::clamp(std::round(text_width + 30), 80.0F, 160.0F); }

float snooze_button_x(float label_width, float button_width, float row_width) {
    // A label 200 wide puts the button at 24 + 16 + 200 + 12 = 252. In a row 444 wide, a button
    // 100 wide never starts beyond 344.
    return std::min(box_x + label_after_box + label_width + button_after_label, row_width - button_width);
}

std::optional<app::SnoozeChoice> snooze_row(memory::WidgetUi& ui, float left, float top, float y, bool& dont_show,
                                            float width) {
    constexpr std::string_view box_label = "&Don't show this dialog again";
    buttons::winui::check_box(ui, dont_show, left + box_x, top + y, box_label, true);
    constexpr std::string_view caption = "&Snooze";
    const float button_width = snooze_button_width(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(caption)).text));
    const float x = snooze_button_x(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(box_label)).text), button_width, width);
    const std::vector<std::string> entries(std::begin(snooze_entries), std::end(snooze_entries));
    const memory::Rect rect{left + x, top + y - 4, left + x + button_width, top + y - 4 + 21};
    const auto picked = choice::winui::menu_button(ui, rect, caption, entries, "complete-snooze");
    // The index becomes the enum value directly, so it must lie within the entries.
    if (!picked.picked || picked.index >= entries.size()) return std::nullopt;
    return static_cast<app::SnoozeChoice>(picked.index);
}

}  // namespace harvel::ui::dialogs
