/*
 * Turns a paired device's request into a row, or hands it to the torrent layer, and returns the
 * answer as text. Category and queue are settled first, so a refusal over either leaves the list
 * untouched. The source is then tried in a fixed order: .torrent bytes, magnet link, plain
 * address. An address goes on through the duplicate check, the naming and the start-or-queue step
 * here.
 */
#include "app/adds/add_answer.h"
#include "app/core/app.h"
#include "engine/http/retry_rules.h"
#include "engine/naming/destination.h"
#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "ipc/answers/answers.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/rows/duplicate_check.h"
#include "model/rows/request_readings.h"
#include "model/rows/torrent_links.h"

namespace harvel::app {

std::string App::add_remote_download(ipc::IpcRequest request) {
    std::optional<model::Category> category;
    // A category that was sent but can't be read is refused; one left out is worked out from the
    // file name further down, for a plain address.
    if (request.category) {
        category = model::read_request_category(request.category);
        if (!category) return add_error(ipc::answer_text::no_such_category, ipc::answer_code::unknown_category);
    }
    std::size_t queue = 0;
    // With no queues, index 0 names nothing, so the lookup decides even when the request gives no
    // queue.
    if (request.queue || queues.empty()) {
        const auto found = model::read_request_queue(request.queue, queues);
        if (!found) return add_error(ipc::answer_text::no_such_queue, ipc::answer_code::unknown_queue);
        queue = *found;
    }

    // Moved out, so the request no longer carries the bytes; they win over a url sent with them.
    if (auto bytes = std::exchange(request.torrent_bytes, std::nullopt)) {
        return add_torrent({std::move(*bytes), true, false, request.later, queue, category, std::nullopt});
    }
    if (auto magnet = model::magnet_from_text(request.url.value_or(""))) {
        return add_torrent({std::move(*magnet), false, false, request.later, queue, category, std::nullopt});
    }

    auto address = engine::Url::parse(request.url.value_or(""));
    if (!address || !engine::is_supported_url(*address)) {
        return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
    }
    // No one is there to be asked: a question becomes a numbered second row,
    // and the one-shot skip of the window's question is not spent here.
    bool no_skip = false;
    const auto verdict = model::check_duplicate(items, *address, settings.duplicate_action, no_skip, batch_index());
    if (verdict.step == model::DuplicateVerdict::Step::OpenExisting) return add_answer(verdict.duplicate);
    // Done before the destination is chosen, so a name the old row gives up can be used again.
    if (verdict.removal) discard_download(verdict.removal->row, verdict.removal->with_files);

    const std::string name = engine::sanitize_file_name(engine::choose_file_name_for_url(address->text(), {}));
    if (!category) category = model::category_for_file_name(name);
    const auto folder = model::category_folder(*category, downloads_folder, settings.category_dirs);
    auto dest = engine::free_destination(folder, name);
    request.from_remote = false;
    // Read now, because the request is moved into add_item below.
    const bool later = request.later;
    const std::uint64_t id = add_item(std::move(*address), std::move(dest), *category, {}, std::nullopt,
                                      std::nullopt, std::move(request), "from a paired device");
    // Relies on add_item putting the new row last; both flags are set before the row can start.
    items.back().name_from_url = true;
    // A paired device's address is held to the rule for addresses named
    // elsewhere, as a web page's is.
    items.back().public_peers_only = true;
    if (later) {
        queues[queue].items.push_back(id);
    } else {
        start_download(id, false);
    }
    list_changed = true;
    return add_answer(id);
}

}  // namespace harvel::app
