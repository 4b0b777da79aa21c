/*
 * Writes the list file's JSON members in one fixed order, opening the "items" array itself while
 * the other parts write their whole values. Kept rows are threaded among the items by position:
 * first() gives those without an anchor, after(id) those that follow the given row, and rest()
 * whatever is still untaken, so it has to come last. The taken flags are shared by all three, so a
 * row already handed out is passed over.
 */
#include "model/store/detail/list_layout.h"

namespace harvel::model::store::detail {

void write_list_layout(json::CompactWriter& writer, std::uint64_t next_id, ListParts& parts) {
    writer.begin_object();
    writer.key("version");
    writer.number(static_cast<std::uint64_t>(list_version));
    writer.key("next_id");
    writer.number(next_id);
    writer.key("items");
    writer.begin_array();
    parts.items(writer);
    writer.end_array();
    writer.key("columns");
    parts.columns(writer);
    writer.key("settings");
    parts.settings(writer);
    writer.key("queues");
    parts.queues(writer);
    writer.end_object();
}

void write_queues(json::CompactWriter& writer, std::span<const Queue> queues) {
    writer.begin_array();
    for (const Queue& queue : queues) json::write_value(writer, queue);
    writer.end_array();
}

KeptPlaces::KeptPlaces(std::span<const KeptRow> kept, Take take)
    : kept_(kept), take_(std::move(take)), taken_(kept.size(), false) {
    for (std::size_t at = 0; at < kept.size(); ++at) {
        // Positions are pushed in the order of `kept`, so rows sharing an anchor come out in that
        // order.
        if (kept[at].after_id) by_anchor_[*kept[at].after_id].push_back(at);
    }
}

void KeptPlaces::first() {
    for (std::size_t at = 0; at < kept_.size(); ++at) {
        if (!kept_[at].after_id) take(at);
    }
}

void KeptPlaces::after(std::uint64_t id) {
    if (by_anchor_.empty()) return;
    auto found = by_anchor_.find(id);
    if (found == by_anchor_.end()) return;
    for (std::size_t at : found->second) take(at);
}

void KeptPlaces::rest() {
    for (std::size_t at = 0; at < kept_.size(); ++at) take(at);
}

void KeptPlaces::take(std::size_t at) {
    // Lets after() be called twice with one id, and rest() sweep over everything, without a row
    // being written again.
    if (taken_[at]) return;
    taken_[at] = true;
    take_(kept_[at]);
}

}  // namespace harvel::model::store::detail
