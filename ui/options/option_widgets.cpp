/*
 * Turns the design's left-to-right coordinates into drawn headings, frames, fields and buttons.
 * Most helpers add the caller's origin, pass the span through `design_rect`, which mirrors it when
 * needed, and hand it to a widget or a painter. Text is translated before it is measured, since
 * titles, group captions and their frame gaps depend on the width of what is really shown. Nothing
 * is kept between calls here: edited text belongs to the caller, and read-only boxes are told
 * apart by their position.
 */
#include "ui/options/option_widgets.h"

#include <algorithm>
#include <cmath>

#include "app/options/category_answers.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/buttons/push/push_button.h"
#include "ui/edit/box/edit_box.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/scroll/multiline/multiline_edit.h"
#include "ui/text/ink_reach.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/images/crisp_image.h"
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

// Mirrors only the start of the span and adds the width again, so x0 stays the smaller edge and
// the size is unchanged in both directions.
widgets::Rect design_rect(float x0, float y0, float x1, float y1) {
    const float left = widgets::mirrored_span_start(x0, x1 - x0);
    return {left, y0, left + (x1 - x0), y1};
}

// Where a body with no text engine to measure it puts a caption: below
// the line by what centres Tahoma's capitals on it.
constexpr float unmeasured_caption_drop = 4;

// The label's y of a group caption whose letters' bodies are centred on
// the frame's top line (1 point high at frame_top), by the caption's own
// glyphs: Persian letters hang lower under their baseline than Latin ones.
float group_caption_y(memory::WidgetUi& ui, float frame_top, std::string_view shown) {
    // Without an engine or any text there are no glyphs to measure; a failed or empty layout below
    // falls back to the same fixed drop.
    if (!ui.engine() || shown.empty()) return frame_top + unmeasured_caption_drop;
    const auto line = ui.engine()->layout(memory::winui::body_font(), shown, i18n::ui_is_rtl());
    if (!line || line->glyphs.empty()) return frame_top + unmeasured_caption_drop;
    const text::InkReach reach = text::body_reach(*line);
    // The body's middle lies (above − below) / 2 over the baseline, which
    // a label puts 1 under its y; up to a whole point, the lower place.
    return frame_top + std::ceil(0.5f + (reach.above - reach.below) / 2) - 1;
}

}  // namespace

widgets::Rect anchored_title(memory::WidgetUi& ui, const text::Font& font, float x, float y, std::string_view english) {
    const std::string shown = i18n::tr(english);
    // Shifts by the difference in width: English 200 wide and a translation of 150 move the start
    // 50 to the right, a translation of 240 moves it 40 to the left. The end stays at x + 200
    // either way, before the start is rounded for drawing.
    if (shown != english) x += ui.text_width(font, english) - ui.text_width(font, shown);
    // Nothing can be painted without an engine; the caller gets an empty rect at the title's
    // place.
    if (!ui.engine()) return {x, y, x, y};
    const auto drawn = widgets::paint_label(ui.painter(), ui.canvas(), font, std::round(x), y, shown,
                                            theme::active_palette().text);
    return {drawn.x0, drawn.y0, drawn.x1, drawn.y1};
}

HeadingPlace heading_place(float x, float y, float line_start, float line_end, float pixels_per_point) {
    // Only the icon is snapped to pixels. The places are not mirrored yet; `page_heading` does
    // that.
    return {widgets::crisp_place({x + 21, y + 54, x + 53, y + 86}, pixels_per_point).rect, y + 78, x + line_start,
            x + line_end + 2};
}

text::Font heading_font(bool bold) {
    if (!bold) return memory::winui::body_font();
    // The bold size is adjusted for the interface language, so code that measures a heading should
    // take its font from here.
    return {.family = "tahoma-bold", .size = theme::text_size_for_language(theme::current().sizes.font_dialog_bold)};
}

void page_heading(memory::WidgetUi& ui, float x, float y, icons::DrawnIcon icon, std::string_view title, bool bold,
                  float title_x, float line_start, float line_end) {
    const HeadingPlace place = heading_place(x, y, line_start, line_end, ui.painter().pixels_per_point);
    // Mirrored, then snapped again: the mirror image of a snapped edge
    // need not fall on a pixel.
    const widgets::Rect seen = design_rect(place.icon.x0, place.icon.y0, place.icon.x1, place.icon.y1);
    icons::paint_toolbar_icon(ui.painter(), icon, true, widgets::crisp_place(seen, ui.painter().pixels_per_point).rect);
    anchored_title(ui, heading_font(bold), x + title_x, y + 69, title);
    // Both y values are the same because only the horizontal span needs mirroring.
    const widgets::Rect line = design_rect(place.line_from, place.line_y, place.line_to, place.line_y);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, theme::active_palette().group_line);
}

void group_box(memory::WidgetUi& ui, float x, float y, float left, float top, float width, float height,
               std::string_view caption) {
    const std::string whole = i18n::tr(caption);
    const text::MeasureText measure = [&ui](std::string_view text) {
        return ui.text_width(memory::winui::body_font(), text);
    };
    // The 18 points taken off leave 9 at each side, which matches the caption's start 9 points
    // into the frame.
    const std::string shown = memory::winui::elide(measure, whole, width - 18);
    const float frame_left = x + left, frame_top = y + top;
    // The gap is sized by the cut caption, not the whole one, and leaves 2 points on each side of
    // it. For a frame at 16 and a caption 100 wide, the gap runs from 23 to 127 and the text from
    // 25 to 125.
    widgets::group_frame(ui.painter(), design_rect(frame_left, frame_top, frame_left + width, frame_top + height),
                         widgets::FrameGap{frame_left + 7, frame_left + 11 + measure(shown)});
    const widgets::Rect drawn =
        memory::winui::label(ui, frame_left + 9, group_caption_y(ui, frame_top, shown), shown, theme::active_palette().text);
    // A caption that fits gets no tip, as it would only repeat what is already readable.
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
    // Tested first, so Cancel or Escape wins when an OK arrives in the same frame. Both buttons
    // are already drawn by now, so no early return can leave one out.
    if (cancel || ui_input::escape_pressed(ui.input())) return PairAnswer::cancel;
    // Must come before the Enter test: Enter is read from the input, not from the button, and
    // would otherwise accept while OK is disabled.
    if (!ok_enabled) return PairAnswer::nothing;
    if (ok || ui_input::plain_enter_pressed(ui.input())) return PairAnswer::ok;
    return PairAnswer::nothing;
}

edit::EditResponse edit_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text, bool enabled) {
    return edit::winui::edit_box(ui, rect, text, enabled, false, false);
}

edit::EditResponse multiline_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text,
                                   std::string_view id, bool enabled) {
    return scroll::winui::multiline_edit(ui, rect, text, id, enabled);
}

namespace {
// The box's identity is its corner rounded to whole points: (100.4, 250.6) gives 100 and 251. Two
// boxes must not round to the same corner. Negative positions are raised to 0 first, because a
// negative number cast to an unsigned type would become a huge one.
memory::Response read_only(memory::WidgetUi& ui, const widgets::Rect& rect, std::string_view text, bool isolate) {
    return text_widgets::winui::readonly_box(
        ui, rect, text, isolate,
        text_widgets::WidgetKey("options", static_cast<std::uint64_t>(std::lround(std::max(rect.x0, 0.0f))),
                                static_cast<std::uint64_t>(std::lround(std::max(rect.y0, 0.0f)))));
}
}  // namespace

memory::Response read_only_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string_view text) {
    return read_only(ui, rect, text, false);
}

void read_only_ltr_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string_view text) {
    // Isolation is asked for only while a mirror span is in force, so the field has to be drawn
    // inside the window's mirror scope for this to take effect.
    read_only(ui, rect, text, widgets::mirror_span().has_value());
}

// The qualified name is needed: a plain `folder_text` would find this function itself and recurse
// without end.
std::string folder_text(const std::filesystem::path& folder) { return app::options::folder_text(folder); }

}  // namespace harvel::ui::options
