#pragma once
// The "Dates and times" page of the Options window: the system region's
// way or the user's own (date order, clock, first day of the week), with
// the example of the working copy written at the current local time. The
// page keeps nothing of its own: each frame it reads and writes the working
// copy's `regional` record, which reaches the program only on OK.

#include <cstdint>
#include <string>

#include "app/options/options_state.h"
#include "platform/local_time.h"
#include "platform/regional.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

// The choice each combo box shows for the record: a first weekday other
// than Monday or Saturday shows Sunday.
struct RegionalChoices {
    std::uint64_t order = 0;
    std::uint64_t clock = 0;
    std::uint64_t week = 0;
    bool operator==(const RegionalChoices&) const = default;
};
RegionalChoices regional_choices(const platform::Regional& record);
// The first weekday of the week combo's item.
std::uint8_t week_start_of(std::uint64_t item);

// The example line's value: the record resolved now (the system's way read
// afresh while it is chosen) and written at `when`, kept left to right.
std::string regional_example(const platform::Regional& record, const platform::LocalDateTime& when);

// Draws the page at the page origin (x, y) and edits `state.working.regional`.
void dates_page(memory::WidgetUi& ui, app::options::OptionsState& state, float x, float y);

}  // namespace harvel::ui::options
