// A window-less App over the list of a data folder that removes a random
// row every 20 ms through its own operation and ticks on the real clock,
// so the list saver writes at the App's own pace; the test kills it at
// random moments. After each removal it appends "<id> <steady ns>" to the
// removal log with one write(2): a line there means the App no longer
// holds the row. It ends when no row is left.
//
//   app_removing_child <data folder> <removal log>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "app/core/app.h"
#include "engine/async/runtime.h"
#include "ipc/data_dir.h"
#include "model/store/store.h"

using namespace harvel;

namespace {

constexpr std::chrono::milliseconds removal_every{20};

bool log_removal(int log, std::uint64_t id) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::string line = std::to_string(id) + " " +
                             std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "\n";
    return ::write(log, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    ipc::set_data_dir(argv[1]);
    const int log = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) return 2;

    engine::Runtime runtime(1);
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    auto app = app::App::create(std::move(links), model::store::load());
    app->windowless = true;

    std::mt19937 random(static_cast<unsigned>(::getpid()));
    auto next = std::chrono::steady_clock::now();
    while (!app->items.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, app->items.size() - 1);
        const std::uint64_t id = app->items[pick(random)].id;
        app->remove_download(id, false);
        if (app->find_item(id) || !log_removal(log, id)) {
            std::fprintf(stderr, "row %llu was not removed or logged\n", static_cast<unsigned long long>(id));
            return 1;
        }
        app->run_command();
        // A child held up by a busy machine carries on at its pace rather
        // than catching up in a burst.
        next = std::max(next + removal_every, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
    return 0;
}
