/*
 * Turns the working copy's regional record into combo box items and back, and shows the result as
 * an example. The radio buttons are settled first, since they decide whether the three combo boxes
 * are enabled. The example is written last, from the record as this frame's edits left it. The
 * weekday needs a mapping in each direction, because the combo box's items are not weekday
 * numbers.
 */
#include "ui/options/dates_page.h"

#include <array>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/clock/local_clock.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/regional_label.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

using platform::DateOrder;
using platform::Regional;

// In the order of DateOrder's values: the page casts the enum to an item's index and the index
// back to the enum.
const std::array<std::string, 3> order_items{"Day, month, year", "Month, day, year", "Year, month, day"};
const std::array<std::string, 2> clock_items{"12-hour (9:41 PM)", "24-hour (21:41)"};
const std::array<std::string, 3> week_items{"Sunday", "Monday", "Saturday"};

// The two radio buttons are one keyboard group: the one the arrows move
// the focus to is chosen; else a click chooses.
bool custom_chosen(memory::WidgetUi& ui, bool custom, float x, float y) {
    // Both buttons are drawn before anything is decided, because focus_order needs the two
    // responses together.
    const std::array<memory::Response, 2> radios{
        buttons::winui::radio_button(ui, !custom, x + 30, y + 112, "&As the system's region writes them", true),
        buttons::winui::radio_button(ui, custom, x + 30, y + 140, "&My own way:", true)};
    const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios);
    if (move.moved) return move.index == 1;
    if (radios[0].clicked) return false;
    if (radios[1].clicked) return true;
    return custom;
}

}  // namespace

RegionalChoices regional_choices(const Regional& record) {
    // With Sunday as 0, Saturday's 6 becomes item 2, and a 3 shows as item 0. This affects the
    // display alone: the record keeps its 3 until the combo box returns an item.
    const std::uint64_t week = record.week_start == 1 ? 1 : record.week_start == 6 ? 2 : 0;
    return {static_cast<std::uint64_t>(record.order), record.clock24 ? 1U : 0U, week};
}

// The way back for the three items: 0 gives 0, 1 gives 1 and 2 gives 6.
std::uint8_t week_start_of(std::uint64_t item) { return item == 1 ? 1 : item == 2 ? 6 : 0; }

std::string regional_example(const Regional& record, const platform::LocalDateTime& when) {
    // In the interface's digits, as the list writes its dates.
    return i18n::ui_digits_ltr(platform::regional::format_time(platform::regional::resolve(record), when));
}

void dates_page(memory::WidgetUi& ui, app::options::OptionsState& state, float x, float y) {
    Regional& regional = state.working.regional;
    const theme::Palette& palette = theme::active_palette();
    page_heading(ui, x, y, icons::DrawnIcon::page_regional, "Dates and times", true, 302, 61, 406);
    group_box(ui, x, y, 16, 92, 392, 250, "Write dates and times");
    // Stored before the row is built, so a click on a radio button enables or greys the combo
    // boxes in the same frame.
    regional.custom = custom_chosen(ui, regional.custom, x, y);

    const regional::RegionalRow row{.enabled = regional.custom, .x0 = x, .y0 = y};
    const RegionalChoices shown = regional_choices(regional);
    // An empty result leaves the record as it is, here and in the two rows below.
    if (const auto order = regional::label(row, ui, 168, "Date order:", order_items, shown.order, "regional-order")) {
        regional.order = static_cast<DateOrder>(*order);
    }
    if (const auto clock = regional::label(row, ui, 198, "Clock:", clock_items, shown.clock, "regional-clock")) {
        regional.clock24 = *clock == 1;
    }
    if (const auto week =
            regional::label(row, ui, 228, "First day of the week:", week_items, shown.week, "regional-week")) {
        regional.week_start = week_start_of(*week);
    }

    const std::string example = i18n::tr("Example:");
    memory::winui::label(ui, x + 48, y + 290, example, palette.text);
    // The value follows the translated label at a distance of 8: a label 50 wide puts it at x + 48
    // + 50 + 8 = x + 106.
    const float value_x = x + 48 + memory::winui::body_text_width(ui, example) + 8;
    memory::winui::clipped_label(ui, value_x, y + 290,
                                 regional_example(regional, platform::clock::local_clock().now_local()), palette.text);
    memory::winui::label(ui, x + 30, y + 320, i18n::tr("Used by the list of downloads and the Scheduler."),
                         palette.text_disabled);
}

}  // namespace harvel::ui::options
