// The answer to the query "list" for 50,000 downloads, built and written on
// the window thread as the frame tick does, which draws nothing meanwhile:
// one frame at 60 Hz is the budget. Prints the median and slowest build and
// the answer's size; asserts nothing.
//
//   list_answer_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/answers/answer_step.h"
#include "engine/async/runtime.h"

using namespace harvel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t row_count = 50000;
constexpr int rounds = 30;

// Ids run from 1 to row_count without gaps, and the same id yields the same row on each run, so
// the answers of two runs can be compared.
model::store::LoadedList generated_list() {
    model::store::LoadedList list;
    list.settings.automation_api = true;
    for (std::uint64_t id = 1; id <= row_count; ++id) {
        auto url = engine::Url::parse("https://mirror-" + std::to_string(id % 97) + ".example.org/releases/v" +
                                      std::to_string(id) + "/package-" + std::to_string(id) + ".tar.gz");
        model::Item row = model::Item::create(
            id, *url, "/home/user/Downloads/Compressed/package-" + std::to_string(id) + ".tar.gz", {});
        row.file_name = "package-" + std::to_string(id) + ".tar.gz";
        row.size = id * 4096;
        row.downloaded = id * 1024;
        // Ids 3, 6, 9 and so on are Complete, 16,666 of the 50,000; the other 33,334 are Stopped,
        // so no row starts out as downloading.
        row.status = id % 3 == 0 ? model::Status::Complete : model::Status::Stopped;
        list.rows.push_back(std::move(row));
    }
    // One past the highest id used above, so a new row cannot take an existing id.
    list.next_id = row_count + 1;
    list.queues = model::builtin_queues();
    return list;
}

}  // namespace

int main() {
    // Declared first so that it is destroyed last: the application and the desk both use its
    // executor.
    engine::Runtime runtime(2);
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = "/nonexistent/downloads.json";
    auto application = app::App::create(std::move(links), generated_list());
    app::AnswerDesk desk(runtime.executor());
    ipc::IpcRequest request;
    request.query = "list";

    std::vector<double> took;
    std::size_t size = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        const auto text = app::answer_text(*application, request, desk);
        // The clock stops before text is destroyed, so freeing the answer is not counted.
        took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Keeps the last round's size; a round without an answer sets 0, yet its time still
        // counts.
        size = text ? text->size() : 0;
    }
    std::sort(took.begin(), took.end());
    // With 30 sorted times, index 15 is the upper of the two middle ones; rounds must be at least
    // 1 for either read to be valid.
    std::printf("list answer, %llu downloads: median %.2f ms, slowest %.2f ms, %zu bytes\n",
                static_cast<unsigned long long>(row_count), took[took.size() / 2], took.back(), size);
}
