#pragma once
// What the App does with "Batch download": opening it (empty, or filled
// with a clipboard link's pattern) and adding its addresses as downloads,
// one group when there are two or more, into the first queue or the queue
// question. No window here.

#include "app/batch/batch_dialog.h"

namespace harvel::app {

class App;

// One download per address in its category's folder under the name its
// address gives, logged "Added by batch download" with the sign-in; two
// or more share the first one's id as their group; then the first queue,
// or the queue panel while `queue_panel_batch` is on. The new ids.
std::vector<std::uint64_t> add_batch_downloads(App& app, const BatchResult& result);

}  // namespace harvel::app
