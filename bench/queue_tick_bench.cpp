// One frame tick over a long list whose queues all run: 20,000 rows in four
// running queues, most held by the user and the rest failed for good, so
// the runner looks at every member each tick and starts nothing. The
// figure is the median tick.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "engine/async/runtime.h"

namespace {

using namespace harvel;

constexpr std::size_t rows_in_list = 20'000;
constexpr std::size_t queue_count = 4;
// An odd count gives the sorted times a true middle: took[50], with 50 ticks on either side.
constexpr std::size_t ticks = 101;
// Used twice below, in each failure's record and in each queue's schedule. The two must agree for
// the failed rows to have no try left.
constexpr std::uint32_t retries = 2;

}  // namespace

int main() {
    engine::Runtime runtime(2);
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = std::filesystem::temp_directory_path() / "harvel-queue-tick-bench.json";
    // The App starts from an empty list, and the rows are put straight into its fields before the
    // first tick.
    auto app = app::App::create(std::move(links), {});
    app->windowless = true;
    while (app->queues.size() < queue_count) app->queues.push_back(model::Queue::create("more", false));
    for (std::size_t n = 0; n < rows_in_list; ++n) {
        const auto url = *engine::Url::parse("http://127.0.0.1:9/part-" + std::to_string(n) + ".bin");
        model::Item row = model::Item::create(app->next_id++, url, "/tmp/part-" + std::to_string(n) + ".bin", {});
        // Dividing by the queue count first spreads the failed rows evenly. Rows 0 to 3 fail, one
        // in each queue, and rows 4 to 15 are stopped; then the pattern repeats. Each queue of
        // 5,000 so gets 1,250 failed and 3,750 stopped rows. A plain n % 4 would put every failed
        // row in the first queue.
        if ((n / queue_count) % 4 == 0) {
            row.status = model::Status::Error;
            app->failures[row.id] = {app->clock->now(), retries};
        } else {
            row.status = model::Status::Stopped;
            app->stopped_by_hand.insert(row.id);
        }
        // The queue holds the row's id, read here before the row is moved into the list.
        app->queues[n % queue_count].items.push_back(row.id);
        app->items.push_back(std::move(row));
    }
    for (auto& queue : app->queues) {
        queue.schedule.retries = retries;
        queue.running = true;
    }
    std::vector<double> took;
    for (std::size_t tick = 0; tick < ticks; ++tick) {
        const auto start = std::chrono::steady_clock::now();
        app->run_command();
        took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(took.begin(), took.end());
    // A queue that ended part of the way through would make later ticks cheaper, so the figure is
    // printed with a warning.
    const bool still_running = std::all_of(app->queues.begin(), app->queues.end(),
                                           [](const model::Queue& queue) { return queue.running; });
    if (!still_running) std::fprintf(stderr, "a queue ended: the figure does not count its members\n");
    std::printf("one tick, %zu rows in %zu running queues: %.3f ms (median of %zu)\n", rows_in_list, queue_count,
                took[ticks / 2], ticks);
    return 0;
}
