#include "ui/options/option_widgets.h"

#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::options {
namespace {

namespace ui_input = memory::ui_input;

widgets::Rect design_rect(float x0, float y0, float x1, float y1) {
    const float left = widgets::mirrored_span_start(x0, x1 - x0);
    return {left, y0, left + (x1 - x0), y1};
}

}  // namespace

widgets::Rect anchored_title(memory::WidgetUi& ui, const text::Font& font, float x, float y, std::string_view english) {
    const std::string shown = i18n::tr(english);
    if (shown != english) x += ui.text_width(font, english) - ui.text_width(font, shown);
    if (!ui.engine()) return {x, y, x, y};
    const auto drawn = widgets::paint_label(ui.painter(), ui.canvas(), font, std::round(x), y, shown,
                                            theme::active_palette().text);
    return {drawn.x0, drawn.y0, drawn.x1, drawn.y1};
}

void group_box(memory::WidgetUi& ui, float x, float y, float left, float top, float width, float height,
               std::string_view caption) {
    const std::string whole = i18n::tr(caption);
    const text::MeasureText measure = [&ui](std::string_view text) {
        return ui.text_width(memory::winui::body_font(), text);
    };
    const std::string shown = memory::winui::elide(measure, whole, width - 18);
    const float frame_left = x + left, frame_top = y + top;
    widgets::group_frame(ui.painter(), design_rect(frame_left, frame_top, frame_left + width, frame_top + height),
                         widgets::FrameGap{frame_left + 7, frame_left + 11 + measure(shown)});
    const widgets::Rect drawn =
        memory::winui::label(ui, frame_left + 9, frame_top + 4, shown, theme::active_palette().text);
    if (shown != whole) memory::full_text_tip(ui, drawn, "group", shown, whole);
}

PairAnswer ok_cancel(memory::WidgetUi& ui, float x, float y, float left, float top, bool ok_enabled) {
    const float ok_left = x + left, ok_top = y + top;
    const auto ok_kind = ok_enabled ? widgets::ButtonKind::default_button : widgets::ButtonKind::disabled;
    const bool ok = buttons::winui::text_button(ui, design_rect(ok_left, ok_top, ok_left + 73, ok_top + 21), "OK",
                                                ok_kind, true)
                        .clicked;
    const bool cancel = buttons::winui::text_button(ui, design_rect(ok_left + 81, ok_top, ok_left + 154, ok_top + 21),
                                                    "Cancel", widgets::ButtonKind::normal, false)
                            .clicked;
    if (cancel || ui_input::escape_pressed(ui.input())) return PairAnswer::cancel;
    if (!ok_enabled) return PairAnswer::nothing;
    if (ok || ui_input::plain_enter_pressed(ui.input())) return PairAnswer::ok;
    return PairAnswer::nothing;
}

std::string folder_text(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

}  // namespace harvel::ui::options
