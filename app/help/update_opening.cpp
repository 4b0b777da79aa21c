// Opening the update window and the App's own check at start.

#include "app/help/update_opening.h"

#include <cstdlib>

#include "app/core/app.h"
#include "app/headless/build_info.h"
#include "app/made/process_values.h"
#include "logging/logger.h"

namespace harvel::app::help {

std::shared_ptr<ResultSlot<UpdateCheckAnswer>> start_check(App& app) {
    logging::logger("harvel::help")->info("checking for updates");
    return start_update_check(app.runtime(), app.window_wake());
}

void open_update_check(App& app) {
    if (app.help_windows.updates) return;
    app.help_windows.updates = UpdateWindow{.check = Checking{}, .pending = start_check(app)};
}

void open_update_window_with(App& app, AvailableUpdate release) {
    if (app.help_windows.updates) return;
    app.help_windows.updates = UpdateWindow{.check = std::move(release), .pending = nullptr};
}

void update_check_stage(App& app, StartCheck& check) {
    const std::int64_t now = app.clock->local_now_secs();
    if (!check.started_known) {
        check.times.started = now;
        check.started_known = true;
    }
    check.times.last_checked = app.settings.update_checked;
    check.times.running = check.slot != nullptr;
    // The off-screen test run checks only when a test names a feed.
    const bool may_check = !offscreen() || std::getenv("QRV_UPDATE_FEED") != nullptr;
    if (may_check && update_check_due(check.times, app.settings.update_check, now)) {
        check.times.checked_this_run = true;
        app.settings.update_checked = now;
        app.list_changed = true;
        check.slot = start_check(app);
    }
    if (!check.slot) return;
    auto answer = check.slot->take();
    if (!answer) return;
    check.slot.reset();
    // Only a newer release is worth a window; every other answer is dropped.
    if (answer->has_value() && answer->value().version != program_version && !app.help_windows.updates) {
        logging::logger("harvel::help")->info("update available: {}", answer->value().version);
        open_update_window_with(app, std::move(answer->value()));
    }
}

}  // namespace harvel::app::help
