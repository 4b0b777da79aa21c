// The "Schedule" page's controls; the form's rules are app/scheduler's.

#include "ui/scheduler/schedule_page.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "app/help/guides.h"
#include "app/scheduler/schedule_rules.h"
#include "i18n/tr.h"
#include "platform/power/wake_availability.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/choice/number/number_box.h"
#include "ui/choice/time/time_picker.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/scheduler/date_field.h"
#include "ui/scheduler/shown_rect.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/text/caption_widths.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/faces.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::scheduler {
namespace {

namespace chrono = std::chrono;
namespace sched = app::scheduler;
using memory::Point;
using memory::Rect;

constexpr std::string_view open_file_pick = "sched-open-file";
constexpr std::array<std::string_view, 7> day_names{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
constexpr std::array<Point, 7> day_places{{{310, 173}, {310, 189}, {310, 205}, {420, 173}, {420, 189}, {420, 205},
                                           {531, 173}}};
constexpr float page_right = 627;

struct Context {
    memory::WidgetUi& ui;
    Point origin;
    float x(float at) const { return origin.x + at; }
    float y(float at) const { return origin.y + at; }
    Rect rect(float x0, float y0, float x1, float y1) const { return {x(x0), y(y0), x(x1), y(y1)}; }
    // The same as the mirror frame shows it, for the boxes and buttons
    // that take their place on screen.
    Rect shown(float x0, float y0, float x1, float y1) const { return shown_rect(rect(x0, y0, x1, y1)); }
};

// A time picker whose hours, minutes and seconds read left to right in a
// right-to-left page too: placed where the page's frame shows it, drawn in
// a frame that mirrors nothing.
void time_field(const Context& c, const Rect& rect, model::TimeOfDay& time, bool enabled, std::string_view id,
                sched::DateFieldState& fields) {
    const Rect place = shown_rect(rect);
    const widgets::MirrorScope unmirrored(std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::quiet_NaN());
    choice::winui::time_picker(c.ui, place, time, enabled, id, fields);
}

float text_width(memory::WidgetUi& ui, std::string_view english) {
    return memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(english)).text);
}

// Where a check box at `x` ends: its box and its translated label.
float check_box_end(memory::WidgetUi& ui, float x, std::string_view english) {
    return text::check_box_width([&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); }, x,
                                 english);
}

// Where a field after a check box's label begins: the label's width plus
// `offset`, kept within the bounds.
float field_x(memory::WidgetUi& ui, std::string_view english, float offset, float lowest, float highest) {
    return std::clamp(text_width(ui, english) + offset, lowest, highest);
}

void separator(const Context& c, float x, float y, float width) {
    widgets::paint_separator(c.ui.painter(), c.x(x), c.y(y), c.x(x + width), c.y(y), theme::active_palette().group_line);
}

// The 1-point rounded frame of a schedule that cannot start, with its
// reason on hover.
void warning_frame(const Context& c, const Rect& area, sched::StartWarning warning, std::size_t row) {
    const float radius = theme::current().sizes.radius;
    widgets::stroke_rect(c.ui.painter(), shown_rect(area), 1, theme::active_palette().error, radius);
    const memory::Response hover = memory::interact(c.ui, memory::pair_id("start-warning", row), shown_rect(area),
                                                    memory::Sense::hover);
    memory::hover_tip(c.ui, hover, sched::start_warning_text(warning));
}

// The kind of the queue, shown and never changed.
void kind_radios(const Context& c, bool sync) {
    buttons::winui::radio_button(c.ui, !sync, c.x(228), c.y(51), "One-t&ime downloading", !sync);
    buttons::winui::radio_button(c.ui, sync, c.x(429), c.y(51), "&Periodic synchronization", sync);
}

// "Once at" and "Daily": one keyboard group whose arrows choose.
void once_or_daily(const Context& c, sched::QueueForm& form, float date_x) {
    const bool on = form.start_ticked;
    const auto once = buttons::winui::radio_button(c.ui, form.once, c.x(235), c.y(144), "Onc&e at", on, c.x(date_x));
    const auto daily = buttons::winui::radio_button(c.ui, !form.once, c.x(235), c.y(173), "Dail&y", on);
    if (!on) return;
    if (once.clicked) form.once = true;
    if (daily.clicked) form.once = false;
    if (once.focused || daily.focused) {
        const memory::ui_input::StepKeys keys = memory::ui_input::step_keys(c.ui.input(), false);
        if (keys.vertical != 0 || keys.horizontal != 0) form.once = !form.once;
    }
}

// How far the day columns move right for a long translated "Daily",
// never so far that "Saturday" ends past the page's right edge.
float day_shift(memory::WidgetUi& ui) {
    const float needed = check_box_end(ui, 235, "Dail&y") + 8 - day_places[0].x;
    const float room = page_right - check_box_end(ui, day_places[6].x, "Saturday");
    return std::max(0.0F, std::min(needed, room));
}

void day_boxes(const Context& c, sched::QueueForm& form, float shift) {
    const bool enabled = form.start_ticked && !form.once;
    for (std::size_t i = 0; i < day_places.size(); ++i) {
        const Point at = day_places[i];
        std::optional<float> limit;
        if (at.x < day_places[6].x) limit = c.x((at.x == day_places[0].x ? day_places[3].x : day_places[6].x) + shift);
        bool ticked = form.days[i];
        buttons::winui::check_box(c.ui, ticked, c.x(at.x + shift), c.y(at.y), day_names[i], enabled, limit);
        if (enabled) form.days[i] = ticked;
    }
}

void wake_row(const Context& c, const SchedulePage& page, const std::optional<std::string>& wake_error,
              app::LocalTime now) {
    const platform::WakeAvailability status = platform::wake_availability();
    const sched::WakeBox box = sched::wake_box(page.form, status);
    bool shown = box.shown_ticked;
    const memory::Response response = buttons::winui::check_box(c.ui, shown, c.x(228), c.y(229),
                                                                "Wa&ke the computer to run this queue", box.enabled);
    if (box.enabled && shown != box.shown_ticked) page.form.wake = shown;
    memory::hover_tip(c.ui, response, box.tip);

    const sched::WakeNote note = sched::wake_note(page.form, page.queue, status, wake_error, now);
    if (note.text.empty()) return;
    const auto& palette = theme::active_palette();
    const float right = c.x(244 + 383);
    const float link_room = note.link.empty() ? 0 : paragraphs::winui::note_link_gap + text_width(c.ui, note.link);
    const Rect drawn = text_widgets::winui::elided_label(c.ui, c.x(244), c.y(257), note.text,
                                                         note.error ? palette.error : palette.text, right - link_room,
                                                         text_widgets::WidgetKey{"sched-wake-note"});
    if (note.link.empty()) return;
    const float note_end = right_to_left() ? widgets::mirrored_point(drawn.x0) : drawn.x1;
    // The link's caption is the English one: the link translates it.
    if (paragraphs::winui::link(c.ui, note_end + paragraphs::winui::note_link_gap, c.y(257), "How to allow it",
                                "sched-wake-link")) {
        app::help::open_guide(app::help::wake_guide_topic);
    }
}

void open_file_row(const Context& c, sched::QueueForm& form) {
    buttons::winui::check_box(c.ui, form.open_ticked, c.x(228), c.y(340), "&Open the following file when done:", true);
    edit::winui::edit_box(c.ui, c.shown(228, 358, 584, 381), form.open_text, form.open_ticked, false, false);
    const memory::Response browse = buttons::winui::push_button(c.ui, c.shown(592, 359, 613, 380), "...",
                                                                widgets::ButtonKind::normal, false);
    if (browse.clicked && form.open_ticked) {
        if (auto request = pickers::request_for(open_file_pick, pickers::RecipeFill{})) {
            pickers::winui::pick(c.ui, open_file_pick, std::move(*request));
        }
    }
    if (const auto chosen = pickers::winui::pick_answer(c.ui, open_file_pick)) form.open_text = chosen->string();
}

void turn_off_row(const Context& c, sched::QueueForm& form) {
    const std::array<std::string, 3> names{"Shut down", "Sleep", "Hibernate"};
    const std::array<std::string, 3> choices{i18n::tr(names[0]), i18n::tr(names[1]), i18n::tr(names[2])};
    const float label_end = check_box_end(c.ui, 228, "Turn o&ff computer when done");
    const float width = choice::winui::combo_fit_width(c.ui, names, 119, page_right - (label_end + 8));
    const float left = page_right - width;
    buttons::winui::check_box(c.ui, form.turn_off_ticked, c.x(228), c.y(424), "Turn o&ff computer when done", true,
                              c.x(left));
    const choice::winui::Choice chosen = choice::winui::combo_box(c.ui, c.shown(left, 423, page_right, 444), choices,
                                                                  form.turn_off_choice, form.turn_off_ticked, "turn-off");
    if (chosen.changed && form.turn_off_ticked) form.turn_off_choice = static_cast<std::uint8_t>(chosen.index);
    bool force = form.force_close;
    buttons::winui::check_box(c.ui, force, c.x(246), c.y(442), "Fo&rce processes to terminate", form.turn_off_ticked);
    if (form.turn_off_ticked) form.force_close = force;
}

sched::Date today_of(app::LocalTime now) {
    return sched::Date(chrono::sys_days(chrono::floor<chrono::days>(now.time_since_epoch())));
}

}  // namespace

void schedule_page(memory::WidgetUi& ui, const SchedulePage& page, Point origin,
                   const std::optional<std::string>& wake_error, app::LocalTime now) {
    const Context c{ui, origin};
    sched::QueueForm& form = page.form;
    const sched::Date today = today_of(now);

    kind_radios(c, page.queue.sync);
    separator(c, 228, 71, 399);
    buttons::winui::check_box(ui, form.start_on_startup, c.x(228), c.y(79), "Start download on Harvel start&up", true);
    separator(c, 228, 99, 399);

    const float start_x = field_x(ui, "Start down&load at", 250, 382, 538);
    buttons::winui::check_box(ui, form.start_ticked, c.x(228), c.y(114), "Start down&load at", true, c.x(start_x));
    time_field(c, c.rect(start_x, 108, start_x + 89, 132), form.start_time, form.start_ticked, "start-at", page.fields);
    const float date_x = field_x(ui, "Onc&e at", 257, 337, 439);
    once_or_daily(c, form, date_x);
    const bool date_on = form.start_ticked && form.once;
    const Rect date_box = date_field(ui, c.x(date_x), c.y(141), c.y(165), form.date, date_on, page.fields);
    const float shift = day_shift(ui);
    day_boxes(c, form, shift);
    switch (sched::start_warning(form, today)) {
    case sched::StartWarning::DatePassed:
        warning_frame(c, date_box, sched::StartWarning::DatePassed, page.row);
        break;
    case sched::StartWarning::NoDay:
        warning_frame(c, c.rect(306 + shift, 169, page_right, 223), sched::StartWarning::NoDay, page.row);
        break;
    case sched::StartWarning::None: break;
    }

    wake_row(c, page, wake_error, now);
    separator(c, 229, 267, 398);

    const float stop_x = field_x(ui, "Stop do&wnload at", 251, 384, 538);
    buttons::winui::check_box(ui, form.stop_ticked, c.x(229), c.y(283), "Stop do&wnload at", true, c.x(stop_x));
    time_field(c, c.rect(stop_x, 278, stop_x + 89, 301), form.stop_time, form.stop_ticked, "stop-at", page.fields);
    buttons::winui::check_box(ui, form.retries_ticked, c.x(229), c.y(307),
                              "Num&ber of retries for each file if downloading failed :", true, c.x(541));
    // The box sets a text outside its range to the nearest value when it
    // loses the focus; the form keeps what was typed (the box marks it).
    const std::string typed_retries = form.retries_text;
    const auto retries = choice::winui::number_box(ui, c.shown(541, 300, 589, 323), form.retries_text, 1, 9999,
                                                   form.retries_ticked);
    if (retries.lost_focus) form.retries_text = typed_retries;
    separator(c, 228, 330, 398);

    open_file_row(c, form);
    buttons::winui::check_box(ui, form.hang_up, c.x(228), c.y(388), "Hang up &modem when done", true);
    buttons::winui::check_box(ui, form.exit, c.x(228), c.y(406), "E&xit Harvel when done", true);
    turn_off_row(c, form);

    once_at_calendar(ui, date_box, form.date, today);
}

}  // namespace harvel::ui::scheduler
