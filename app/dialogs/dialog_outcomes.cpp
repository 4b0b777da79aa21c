/*
 * Applies the answers of the small dialogs; one still open changes nothing.
 */
#include "app/dialogs/dialog_outcomes.h"

#include "app/core/app.h"

namespace harvel::app {

void apply_notice_answer(App& app, DialogAnswer answer) {
    if (answer == DialogAnswer::open) return;
    std::optional<NoticeAction> action;
    // The action is moved out before next_notice changes the message it belongs to, and runs last,
    // when that notice has already made way.
    if (answer == DialogAnswer::chosen && app.message) action = std::move(app.message->action);
    app.next_notice();
    if (action && action->run) action->run(app);
}

void apply_limit_notice_answer(App& app, DialogAnswer answer) {
    if (answer != DialogAnswer::open) app.limit_notice.reset();
}

void apply_shortcuts_answer(App& app, DialogAnswer answer) {
    if (answer != DialogAnswer::open) app.shortcuts_open = false;
}

}  // namespace harvel::app
