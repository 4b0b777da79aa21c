#pragma once
// What the benchmarks of adds into a long list share: a window-less App over
// a list of placeholder rows in a temporary folder, and the run that times
// the same work once and with twice as many adds, so the figures show
// whether an add's cost grows with the list.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/core/app.h"
#include "engine/async/runtime.h"

namespace harvel::bench {

struct ListAddsApp {
    ipc::RequestSender sender;
    std::unique_ptr<app::App> app;
};

// `rows` finished-looking rows named part-N.bin in `folder`, at addresses
// that no add below uses.
inline ListAddsApp windowless_app_with_rows(engine::Runtime& runtime, const std::filesystem::path& folder,
                                            std::size_t rows) {
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = folder / "downloads.json";
    auto app = app::App::create(std::move(links), {});
    app->windowless = true;
    app->downloads_folder = folder;
    for (std::size_t n = 0; n < rows; ++n) {
        const std::string name = "part-" + std::to_string(n) + ".bin";
        app->items.push_back(model::Item::create(
            app->next_id++, *engine::Url::parse("http://127.0.0.1:9/files/" + name), folder / name, {}));
    }
    return {std::move(sender), std::move(app)};
}

template <typename Work>
double seconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `adds_seconds(runtime, folder, n)` for `count` and for twice that in
// a temporary folder named after `name`, and prints both with their ratio.
template <typename AddsSeconds>
int run_twice_as_many(const char* name, const char* what, std::size_t count, std::size_t rows,
                      AddsSeconds adds_seconds) {
    std::string pattern = std::string("/tmp/harvel-") + name + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) return 1;
    const std::filesystem::path folder(made);
    engine::Runtime runtime(2);
    const double once = adds_seconds(runtime, folder, count);
    const double twice = adds_seconds(runtime, folder, 2 * count);
    std::printf("%zu %s into %zu rows: %.3f s\n", count, what, rows, once);
    std::printf("%zu %s into %zu rows: %.3f s (%.2f times)\n", 2 * count, what, rows, twice, twice / once);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

}  // namespace harvel::bench
