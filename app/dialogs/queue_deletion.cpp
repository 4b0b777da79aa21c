/*
 * Applies the answer to the question whether to delete a queue; an open question stays, and
 * otherwise it is cleared even when nothing is deleted.
 */
#include "app/dialogs/queue_deletion.h"

#include "app/core/app.h"

namespace harvel::app {

void apply_delete_queue_answer(App& app, DialogAnswer answer) {
    if (answer == DialogAnswer::open || !app.delete_queue_question) return;
    const std::uint64_t index = app.delete_queue_question->subject;
    app.delete_queue_question.reset();
    if (answer != DialogAnswer::chosen || index < 2 || index >= app.queues.size()) return;
    // Stopped while the index still names this queue, before the erase shifts the later ones.
    if (app.queues[index].running) app.stop_queue(static_cast<std::size_t>(index));
    app.queues.erase(app.queues.begin() + static_cast<std::ptrdiff_t>(index));
    if (app.view.kind == model::ViewKind::Queue) {
        if (app.view.queue == index) {
            app.view = model::View{};
        } else if (app.view.queue > index) {
            // Deleting queue 2 while queue 4 is viewed leaves that queue at 3.
            --app.view.queue;
        }
    }
    app.list_changed = true;
}

}  // namespace harvel::app
