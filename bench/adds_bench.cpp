// Later adds drained in one frame into a long list: 10,000 requests into
// 20,000 rows, then twice as many requests, so the figures show whether an
// add's cost grows with the list (each add checks the list for its address
// and picks a free name in its folder).

#include <cstdio>
#include <string>

#include "bench/support/list_adds_run.h"

namespace {

using namespace harvel;

constexpr std::size_t rows_in_list = 20'000;
constexpr std::size_t requests = 10'000;

double drain_seconds(engine::Runtime& runtime, const std::filesystem::path& folder, std::size_t count) {
    auto [sender, app] = bench::windowless_app_with_rows(runtime, folder, rows_in_list);
    for (std::size_t n = 0; n < count; ++n) {
        ipc::IpcRequest request;
        request.url = "http://127.0.0.1:9/files/part-" + std::to_string(rows_in_list + n) + ".bin";
        request.later = true;
        sender.send({std::move(request), std::nullopt});
    }
    const double seconds = bench::seconds_of([&] { app->run_command(); });
    if (app->items.size() != rows_in_list + count) std::fprintf(stderr, "not every request became a row\n");
    return seconds;
}

}  // namespace

int main() { return bench::run_twice_as_many("adds-bench", "later adds", requests, rows_in_list, drain_seconds); }
