#pragma once
// "Delete queue" answered: Yes removes the queue (stopped first when it
// runs); the two built-in queues never go, and a view of a later queue
// follows its shift so it shows the same queue.

#include "app/dialogs/dialog_outcomes.h"

namespace harvel::app {

void apply_delete_queue_answer(App& app, DialogAnswer answer);

}  // namespace harvel::app
