/*
 * Turns a request into one of four plans, returning as soon as a step settles the outcome. Later
 * steps build on earlier ones: the file name can decide the category, and the category can decide
 * the folder. The one-shot mark in the context is used up by the duplicate check, so a request
 * that ends before it leaves the mark as it was.
 */
#include "model/rows/add_request.h"

#include "i18n/text_pieces.h"
#include "model/categories/category_tables.h"
#include "model/rows/request_name.h"
#include "model/rows/request_readings.h"
#include "model/rows/torrent_links.h"

namespace harvel::model {

namespace {

// The requested address is tried first, so it is the one handed on when both are torrents.
std::optional<ToTorrent> torrent_link(const engine::Url& address, const std::optional<engine::Url>& final_address,
                                      const ipc::IpcRequest& request) {
    if (is_torrent_link(address, request.name, request.mime)) return ToTorrent{address.text()};
    if (final_address_is_torrent(final_address, request)) return ToTorrent{final_address->text()};
    return std::nullopt;
}

}  // namespace

AddPlan plan_add(const ipc::IpcRequest& request, const AddContext& context) {
    if (auto source = torrent_source(request.url)) return ToTorrent{std::move(*source)};

    auto address = read_request_address(request.url);
    if (!address) return NotAdded::NoAddress;
    auto final_address = read_final_address(request.final_url);

    // A silent request skips only this test; a source that `torrent_source` recognised has already
    // left above.
    if (!request.silent) {
        if (auto torrent = torrent_link(*address, final_address, request)) return std::move(*torrent);
    }

    const DuplicateVerdict verdict =
        check_duplicate(context.list, *address, context.settings.duplicate_action, context.second_run, context.index);
    if (verdict.step != DuplicateVerdict::Step::GoOn) return HandledAsDuplicate{verdict};

    NewRow row;
    row.address = std::move(*address);
    row.final_address = std::move(final_address);
    row.replaces = verdict.removal;
    row.duplicate_of = verdict.duplicate;
    row.file_name = request_file_name(row.address, request);
    row.category = read_request_category(request.category).value_or(category_for_file_name(row.file_name));
    row.queue = read_request_queue(request.queue, context.queues);
    // Applies even to a relative folder, which `read_request_folder` would have passed over.
    if (request.dir && !i18n::is_utf8(*request.dir)) return NotAdded::PathNotUtf8;
    row.folder = read_request_folder(request.dir, row.category, context.default_folder,
                                     context.settings.category_dirs);
    row.dest = row.folder / row.file_name;
    // Tested again on the whole path, since a default or category folder may bring in such bytes
    // too.
    if (!i18n::is_utf8(row.dest.native())) return NotAdded::PathNotUtf8;
    return row;
}

}  // namespace harvel::model
