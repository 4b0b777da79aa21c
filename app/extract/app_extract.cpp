// The App's side of the extraction queue: its step once a frame with the
// notices of the extractions that ended (a failure's notice offers "Try
// again": the Extract command on its archive once more), the
// finished downloads offered to it once their file is in place (after a
// rename that was waiting for the end), and the Extract command.

#include "app/core/app.h"

namespace harvel::app {

void App::extract_stage() {
    if (extractq::poll(extract_queue, items, window_wake())) {
        list_changed = true;
        ctx->request_repaint();
    }
    // What an ended extraction did, told in a notice (a window-less run
    // logs it).
    while (!extract_queue.notices.empty()) {
        extractq::ExtractNotice notice = std::move(extract_queue.notices.front());
        extract_queue.notices.pop_front();
        std::optional<NoticeAction> again;
        if (const auto id = notice.retry)
            again = NoticeAction{"Try again", [id = *id](App& app) { app.extract_rows({id}); }};
        // A newer outcome of the same archive replaces one not yet read.
        push_notice(std::move(notice.title), std::move(notice.text), std::move(again),
                    "extract:" + std::to_string(notice.archive));
    }
}

void App::offer_for_extraction(std::uint64_t id) { extractq::on_complete(extract_queue, id, extract_sources()); }

void App::extract_rows(const std::vector<std::uint64_t>& ids) {
    for (std::uint64_t id : ids) extract_row(id);
}

bool App::extract_row(std::uint64_t id, std::optional<std::string> password) {
    const model::Item* row = find_item(id);
    const bool queued = row && extractq::enqueue(extract_queue, *row, extract_sources(), true, std::move(password));
    extract_stage();
    return queued;
}

}  // namespace harvel::app
