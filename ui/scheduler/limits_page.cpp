// The download limits page: the limit on or off, "Download no more than
// {mb} MBytes every {hours} hours" with its two boxes, and the warning
// before downloads stop; the boxes keep digits only, cut to their length.

#include "app/scheduler/scheduler_state.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/choice/number/number_box.h"
#include "ui/memory/widget_ui.h"
#include "ui/scheduler/scheduler_window.h"
#include "ui/sentence/sentence.h"

namespace harvel::ui::scheduler {
namespace {

constexpr std::uint64_t most_mb = 999'999;
constexpr std::uint64_t most_hours = 999;

}  // namespace

void limits_page(memory::WidgetUi& ui, memory::Point origin, app::scheduler::SchedulerState& state) {
    const float x = origin.x;
    const float y = origin.y;
    buttons::winui::check_box(ui, state.limits_on, x + 239, y + 33, "Download &limits", true);
    const bool on = state.limits_on;
    const std::vector<sentence::SentenceLine> lines{{false, x + 239, y + 77, x + 239, y + 62, 4, y + 77},
                                                    {false, x + 239, y + 108, x + 239, y + 93, 4, y + 108}};
    const std::vector<sentence::SentenceControl> fields{{"mb", 36, 20}, {"hours", 36, 20}};
    const auto places = sentence::winui::sentence_c(
        ui, i18n::tr("Download no more than {mb} MBytes\nevery {hours} hours"), lines, fields, on);
    if (places.size() == fields.size()) {
        choice::winui::number_box(ui, places[0], state.mb_text, 1, most_mb, on);
        choice::winui::number_box(ui, places[1], state.hours_text, 1, most_hours, on);
    }
    buttons::winui::check_box(ui, state.limits_warn, x + 239, y + 127, "Show &warning before stopping downloads", on);
    app::scheduler::clean_limit_texts(state);
}

}  // namespace harvel::ui::scheduler
