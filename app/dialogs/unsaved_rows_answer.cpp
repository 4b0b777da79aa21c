/*
 * Clears the pending question before acting on the answer, so the closing offer_unsaved_rows can
 * raise the next one; an answer of open, or no pending question, changes nothing.
 */
#include "app/dialogs/unsaved_rows_answer.h"

#include "app/core/app.h"

namespace harvel::app {

void apply_unsaved_rows_answer(App& app, DialogAnswer answer) {
    if (answer == DialogAnswer::open || !app.unsaved_rows_question) return;
    app.unsaved_rows_question.reset();
    if (answer == DialogAnswer::chosen) {
        app.push_notice("Harvel", app.bring_back_unsaved_rows());
    } else if (!app.unsaved_files.empty()) {
        app.unsaved_files.erase(app.unsaved_files.begin());
    }
    app.offer_unsaved_rows();
}

}  // namespace harvel::app
