/*
 * Reduces the target rows to a fixed set of yes/no facts in one pass, so several rows of mixed
 * state can be asked about without looking at them again. The pass sets a fact once some row meets
 * it; the facts about a single row are filled in afterwards.
 */
#include "ui/main/app_menus/target_facts.h"

#include <algorithm>

#include "app/extract/archive_name.h"

namespace harvel::ui::app_menus {

bool row_runs(const model::Item& row) { return row.job.has_value(); }

TargetFacts target_facts(std::span<const model::Item* const> targets) {
    using model::Status;
    TargetFacts facts;
    for (const model::Item* row : targets) {
        const bool runs = row_runs(*row);
        const bool complete = row->status == Status::Complete;
        const bool plain = !row->torrent && !row->video;
        facts.running |= runs;
        facts.idle |= !runs;
        facts.startable |= !runs && (row->status == Status::Queued || row->status == Status::Stopped ||
                                     row->status == Status::Error || (complete && row->gallery));
        // A stopped row with 0 bytes may move; one with partial data may not, nor may a running
        // row.
        facts.movable |= !runs && (complete || row->downloaded == 0);
        facts.extractable |= complete && plain && app::looks_like_archive(row->file_name);
    }
    // `all_of` is true over nothing, so the empty check keeps this false without targets.
    facts.all_complete = !targets.empty() && std::all_of(targets.begin(), targets.end(), [](const model::Item* row) {
        return row->status == Status::Complete;
    });
    if (targets.size() == 1) {
        const model::Item& row = *targets.front();
        facts.single = true;
        facts.single_complete = row.status == Status::Complete;
        facts.single_idle = !row_runs(row);
        facts.single_plain = facts.single_idle && !row.torrent && !row.video;
        facts.single_torrent = row.torrent.has_value();
        facts.single_gallery = row.gallery.has_value();
    }
    return facts;
}

}  // namespace harvel::ui::app_menus
