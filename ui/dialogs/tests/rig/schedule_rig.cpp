// The rig's schedule page; see schedule_rig.h.

#include "ui/dialogs/tests/rig/schedule_rig.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/core/clock.h"
#include "app/helpers/next_start.h"
#include "app/scheduler/queue_form.h"
#include "json/record_writer.h"
#include "platform/clock/local_clock.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/scheduler/date_field.h"
#include "ui/scheduler/schedule_page.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs::rig {
namespace {

namespace chrono = std::chrono;

// The scheduler window's content (the page reaches x 641 and y 466) and a
// row below it for the files page's box.
constexpr Extent page_size{650, 520};

// The queue is the unedited base, the form holds the page's edits, and last_written is the record
// printed last, against which the next one is compared.
struct Page {
    model::Queue queue;
    app::scheduler::QueueForm form;
    app::scheduler::DateFieldState fields;
    std::string last_written;
};

// The static is built on the first call only, so later values of now do not move the dates, and
// edits survive closing and reopening the dialog.
Page& fixture(app::LocalTime now) {
    static Page page = [now] {
        Page made;
        made.queue = model::Queue::create("Night", false);
        // Flooring drops the time of day, and the day is added on the day count rather than on the
        // calendar fields, so 31 January is followed by 1 February without special handling.
        const chrono::sys_days today(chrono::floor<chrono::days>(now.time_since_epoch()));
        const chrono::year_month_day tomorrow(today + chrono::days(1));
        model::Schedule& schedule = made.queue.schedule;
        schedule.start_at = model::TimeOfDay{23, 0, 0};
        schedule.once = model::OnceDate{static_cast<int>(tomorrow.year()), static_cast<unsigned>(tomorrow.month()),
                                        static_cast<unsigned>(tomorrow.day())};
        schedule.retries = 5;
        schedule.open_when_done = "/usr/bin/true";
        schedule.turn_off = model::TurnOff::ShutDown;
        schedule.force_close = true;
        schedule.wake = true;
        // Must come after the schedule is filled in, since the form takes its values from the
        // queue at this point.
        made.form = app::scheduler::queue_to_form(made.queue, chrono::year_month_day(today));
        return made;
    }();
    return page;
}

void print_written(Page& page) {
    // The form is applied to a copy, so page.queue keeps its starting values and each frame's
    // record is built from the same base.
    model::Queue written = page.queue;
    app::scheduler::form_to_queue(page.form, written);
    const auto text = json::write_record(written);
    // Runs every frame but prints only when the record changed. A failed write prints nothing and
    // leaves last_written alone, so the next frame tries again.
    if (!text || *text == page.last_written) return;
    page.last_written = *text;
    std::printf("queue %s\n", text->c_str());
    std::fflush(stdout);
}

}  // namespace

std::optional<DialogStep<>> show_schedule(std::string_view kind, DialogOwner& owner) {
    if (kind != schedule_kind) return std::nullopt;
    const DialogRequest request{.id = "schedule",
                                .title = "Schedule",
                                .base_size = page_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        // The local clock as the application reads it (app_local_now).
        const app::LocalTime now(std::chrono::seconds(app::system_clock()->local_now_secs()));
        // The same Page comes back each frame, which lets the widgets below edit its form in
        // place.
        Page& page = fixture(now);
        // Read before the page is drawn, because the page may close the calendar on Escape during
        // this very frame. Asked afterwards, the answer would already be false and the same key
        // press would close the dialog too.
        const bool was_open = scheduler::calendar_open(ui);
        {
            // The scope spans the full 650 of the page width from the origin, and the block ends
            // it as soon as the page is drawn.
            const widgets::MirrorScope mirror(origin.x, origin.x + page_size.width);
            scheduler::schedule_page(ui, scheduler::SchedulePage{page.form, page.queue, page.fields, 0}, origin,
                                     std::nullopt, now);
        }
        {
            const widgets::MirrorScope mirror(origin.x, origin.x + page_size.width);
            // A stand-in of the files page's "files at the same time" box.
            memory::winui::label(ui, origin.x + 20, origin.y + 500, "Files at once:", theme::active_palette().text);
            // Sits in the row below the page's content: its bottom edge at 509 stays inside the
            // height of 520. It edits the same form as the page, so a new number also shows up in
            // the printed record.
            choice::winui::number_box(ui, design_rect(origin, 242, 486, 281, 509), page.form.files_text, 1, 999, true);
        }
        // After both the page and the box, so that an edit made in this frame is printed in this
        // frame.
        print_written(page);
        // The page's own Escape closed the calendar; the next one closes.
        if (!was_open && memory::ui_input::escape_pressed(ui.input())) return DialogStep<>{Closed{}};
        return DialogStep<>{Open{}};
    });
}

}  // namespace harvel::ui::dialogs::rig
