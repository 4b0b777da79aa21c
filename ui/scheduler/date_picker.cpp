// The once-at calendar's drawing, clicks and keys over the rules of
// app/scheduler/calendar.h.

#include "ui/scheduler/date_picker.h"

#include <array>
#include <string>

#include "app/scheduler/date_field.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/regional.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/scheduler/shown_rect.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::scheduler {
namespace {

namespace chrono = std::chrono;
namespace sched = app::scheduler;
using memory::ui_input::Key;

// The grid's offset inside the popup; the 44 points above it hold the heading and the weekday
// names.
constexpr float grid_left = 6;
constexpr float grid_top = 44;

Date first_of(const Date& date) { return date.year() / date.month() / chrono::day(1); }

// Month and day go through unsigned, the one conversion chrono gives them, before they are
// narrowed; 12 and 31 fit a byte. The members not named here keep their defaults.
platform::LocalDateTime as_local(const Date& date) {
    return {static_cast<int>(date.year()), static_cast<std::uint8_t>(static_cast<unsigned>(date.month())),
            static_cast<std::uint8_t>(static_cast<unsigned>(date.day()))};
}

// A text of 12 in a width of 20 starts 4 points in; one wider than the space sticks out equally on
// both sides.
void centred_label(memory::WidgetUi& ui, float left, float width, float y, std::string_view text,
                   theme::Colour colour) {
    memory::winui::label(ui, left + (width - memory::winui::body_text_width(ui, text)) / 2, y, text, colour);
}

// Gives the hover colour for an idle response too, so callers check for hover or hold before they
// fill.
theme::Colour fill_of(const memory::Response& response, const theme::Palette& palette) {
    return response.held || response.pressed ? palette.highlight_pressed : palette.highlight_hot;
}

// "<" or ">": its hover or pressed fill, and whether it was clicked.
bool nav_button(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view text, int step) {
    // The step is only used to tell the two buttons' ids apart: -1 and 1 become 0 and 2, which
    // keeps a negative number out of the unsigned cast. Changing the month is the caller's part.
    const auto& palette = theme::active_palette();
    const memory::Response response =
        memory::interact(ui, memory::pair_id("cal-nav", static_cast<std::uint64_t>(step + 1)), shown_rect(rect),
                         memory::Sense::click, memory::Layer::popup);
    if (response.hovered || response.held) widgets::fill_rect(ui.painter(), shown_rect(rect), fill_of(response, palette), 0);
    centred_label(ui, rect.x0, rect.x1 - rect.x0, rect.y0 + 12, text, palette.text);
    return response.clicked;
}

// Stops at the first key it takes, so the cursor makes at most one move a frame; if Left and Page
// Down arrive together, Left wins by its place in the table.
std::optional<sched::CalendarKey> cursor_key(memory::WidgetUi& ui) {
    constexpr std::array<std::pair<Key, sched::CalendarKey>, 6> keys{{
        {Key::ArrowLeft, sched::CalendarKey::Left},
        {Key::ArrowRight, sched::CalendarKey::Right},
        {Key::ArrowUp, sched::CalendarKey::Up},
        {Key::ArrowDown, sched::CalendarKey::Down},
        {Key::PageUp, sched::CalendarKey::PageUp},
        {Key::PageDown, sched::CalendarKey::PageDown},
    }};
    for (const auto& [key, move] : keys)
        if (memory::ui_input::take(ui.input(), {.key = key})) return move;
    return std::nullopt;
}

}  // namespace

// Draws the calendar and handles its input in one pass, returning a date only in the frame it is
// picked. The shown month and cursor belong to the caller, are changed in place and have to be
// handed back on the next frame. The selected date is only read: setting it and closing the popup
// are up to the caller.
std::optional<Date> date_picker(memory::WidgetUi& ui, const memory::Rect& rect, Date& shown_month, Date& cursor,
                                const Date& selected, const Date& today) {
    const auto& palette = theme::active_palette();
    const platform::ResolvedRegional regional = platform::regional::date_order();
    // The popup's face, and an area over it so the page beneath takes no
    // pointer.
    widgets::fill_rect(ui.painter(), shown_rect(rect), palette.window, 0);
    widgets::stroke_rect(ui.painter(), shown_rect(rect), 1, palette.field_border, 0);
    memory::interact(ui, memory::pair_id("cal-face", 0), shown_rect(rect), memory::Sense::click, memory::Layer::popup);

    std::optional<Date> picked;
    centred_label(ui, rect.x0, calendar_width, rect.y0 + 17, sched::calendar_heading(shown_month), palette.text);
    const float right = rect.x1;
    // The buttons turn the month and leave the cursor on its date. They come before the grid, so
    // the days are those of the new month in this same frame, while the heading above was drawn
    // with the old one.
    if (nav_button(ui, {rect.x0 + 8, rect.y0 + 5, rect.x0 + 22, rect.y0 + 21}, "<", -1)) {
        shown_month = sched::add_months(shown_month, -1);
    }
    if (nav_button(ui, {right - 22, rect.y0 + 5, right - 8, rect.y0 + 21}, ">", 1)) {
        shown_month = sched::add_months(shown_month, 1);
    }
    for (unsigned column = 0; column < 7; ++column) {
        // The sum is not wrapped here: with a week starting at 6 the columns ask for 6 to 12, so
        // weekday_short_name has to accept numbers above 6.
        centred_label(ui, rect.x0 + grid_left + static_cast<float>(column) * cell_width, cell_width, rect.y0 + 38,
                      sched::weekday_short_name(regional.week_start + column), palette.text_disabled);
    }
    // The cells run row by row: cell 9 is in column 2 of row 1. Their ids follow the place in the
    // grid, not the date, so they stay the same when the month turns.
    for (int cell = 0; cell < sched::calendar_cells; ++cell) {
        const Date day = sched::cell_date(shown_month, regional.week_start, cell);
        const float x = rect.x0 + grid_left + static_cast<float>(cell % 7) * cell_width;
        const float y = rect.y0 + grid_top + static_cast<float>(cell / 7) * cell_height;
        const memory::Rect place{x, y, x + cell_width, y + cell_height};
        const memory::Response response =
            memory::interact(ui, memory::pair_id("cal-day", static_cast<std::uint64_t>(cell)), shown_rect(place),
                             memory::Sense::click, memory::Layer::popup);
        // Days of the neighbouring months are greyed but can be clicked like the others.
        theme::Colour colour = day.month() == shown_month.month() ? palette.text : palette.text_disabled;
        // The selected day's fill replaces the other marks: it shows no hover, no outline for
        // today and no cursor. On any other day these can appear together, painted in this order
        // so that the lines lie over the fill, and the number is drawn last.
        if (day == selected) {
            widgets::fill_rect(ui.painter(), shown_rect(place), palette.selection, 0);
            colour = palette.selection_text;
        } else {
            if (response.hovered || response.held) {
                widgets::fill_rect(ui.painter(), shown_rect(place), fill_of(response, palette), 0);
            }
            if (day == today) widgets::stroke_rect(ui.painter(), shown_rect(place), 1, palette.selection, 0);
            if (day == cursor) buttons::winui::paint_focus_indicator(ui, shown_rect(widgets::shrink(place, 1)), 0);
        }
        centred_label(ui, x, cell_width, y + 13, i18n::ui_digits(std::to_string(static_cast<unsigned>(day.day()))), colour);
        // The loop goes on after a click so that the remaining days are still drawn.
        if (response.clicked) picked = day;
    }
    // Translated and given its digits before it is measured, since the link is centred by the
    // width of the finished text.
    const std::string today_text = i18n::format_named(
        i18n::tr("Today: {date}"),
        {{"date", i18n::ui_digits_ltr(platform::regional::format_date(regional, as_local(today)))}});
    const float today_width = memory::winui::body_text_width(ui, today_text);
    // Leaves room for six rows of days, so the footer keeps its place whichever month is shown.
    const float footer_y = rect.y0 + grid_top + 6 * cell_height + 16;
    // The link translates its caption; this one is made already.
    if (paragraphs::winui::link(ui, rect.x0 + (calendar_width - today_width) / 2, footer_y, today_text, "cal-today")) {
        picked = today;
    }

    // Read after the grid is drawn, so a moved cursor shows on the next frame. The month is passed
    // as its first day, and both values are taken from the result because a move can lead into
    // another month.
    if (const auto key = cursor_key(ui)) {
        const sched::CalendarView moved = sched::move_cursor({first_of(shown_month), cursor}, *key, right_to_left());
        shown_month = moved.shown_month;
        cursor = moved.cursor;
    }
    // Comes after the arrows, so an arrow and Enter in one frame pick the day moved to. It also
    // overrides a click on a day or on the link in that frame.
    if (memory::ui_input::take(ui.input(), {.key = Key::Enter})) picked = cursor;
    return picked;
}

}  // namespace harvel::ui::scheduler
