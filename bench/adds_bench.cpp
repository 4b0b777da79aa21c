// Later adds drained in one frame into a long list: 10,000 requests into
// 20,000 rows, then twice as many requests, so the figures show whether an
// add's cost grows with the list (each add checks the list for its address
// and picks a free name in its folder).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/app.h"
#include "engine/async/runtime.h"

namespace {

using namespace harvel;

constexpr std::size_t rows_in_list = 20'000;
constexpr std::size_t requests = 10'000;

std::string address(std::size_t n) { return "http://127.0.0.1:9/files/part-" + std::to_string(n) + ".bin"; }

double drain_seconds(engine::Runtime& runtime, const std::filesystem::path& folder, std::size_t count) {
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = folder / "downloads.json";
    auto app = app::App::create(std::move(links), {});
    app->windowless = true;
    app->downloads_folder = folder;
    for (std::size_t n = 0; n < rows_in_list; ++n) {
        app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse(address(n)),
                                                 folder / ("part-" + std::to_string(n) + ".bin"), {}));
    }
    for (std::size_t n = 0; n < count; ++n) {
        ipc::IpcRequest request;
        request.url = address(rows_in_list + n);
        request.later = true;
        sender.send({std::move(request), std::nullopt});
    }
    const auto start = std::chrono::steady_clock::now();
    app->run_command();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (app->items.size() != rows_in_list + count) std::fprintf(stderr, "not every request became a row\n");
    return seconds;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/harvel-adds-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    const std::filesystem::path folder(made);
    engine::Runtime runtime(2);
    const double once = drain_seconds(runtime, folder, requests);
    const double twice = drain_seconds(runtime, folder, 2 * requests);
    std::printf("%zu later adds into %zu rows: %.3f s\n", requests, rows_in_list, once);
    std::printf("%zu later adds into %zu rows: %.3f s (%.2f times)\n", 2 * requests, rows_in_list, twice,
                twice / once);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
