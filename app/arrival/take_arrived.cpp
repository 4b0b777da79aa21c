// An arrived row is made as the start made its rows: its category settled,
// a rename left for later noted, its address's login given to the sites;
// an id another row holds (a damaged list, or a row added meanwhile) is
// replaced by a fresh one, as at the start.

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "app/arrival/list_arrival.h"
#include "app/core/app.h"
#include "app/torrents/fetch_again.h"
#include "logging/logger.h"
#include "model/store/list_paths.h"

namespace harvel::app {

void App::take_arrived_rows() {
    if (!arrival_) return;
    arrival::ListArrival& arrival = *arrival_;
    auto runs = arrival.take();
    if (runs.empty() && !arrival.all_taken()) return;
    if (!runs.empty()) {
        // Room for every row to come, made once their number is known: the
        // list moves at most once, while it holds the first rows.
        items.reserve(items.size() + (arrival.total() - arrival.taken()));
        // Rows added since the last run hold their ids too.
        arrival.ids.reserve(items.size() + arrival.total());
        for (std::size_t at = arrival.items_seen; at < items.size(); ++at) arrival.ids.insert(items[at].id);
    }
    for (arrival::ArrivedRun& run : runs) {
        model::store::ArrivedRows& arrived = run.rows;
        model::store::add_address_logins(settings, arrived.logins);
        arrival::settle_categories(arrived.rows);
        std::optional<std::uint64_t> last_id;
        std::size_t refused = 0;
        const auto keep_refused_before = [&](std::size_t index) {
            for (; refused < arrived.refused.size() && arrived.refused[refused].before == index; ++refused) {
                kept_rows.push_back({last_id, std::move(arrived.refused[refused].text)});
            }
        };
        last_id = arrival.last_id();
        const std::size_t first_arrived = items.size();
        for (std::size_t index = 0; index < arrived.rows.size(); ++index) {
            keep_refused_before(index);
            model::Item& row = arrived.rows[index];
            if (arrival.ids.contains(row.id)) {
                const std::uint64_t fresh = next_id++;
                logging::logger("harvel::model")
                    ->warn("the list names id {} twice: the later row ({}) gets the id {}", row.id, row.file_name,
                           fresh);
                row.id = fresh;
            } else if (row.id >= next_id && row.id != std::numeric_limits<std::uint64_t>::max()) {
                next_id = row.id + 1;
            }
            arrival.ids.insert(row.id);
            if (row.status == model::Status::Complete && row.rename_on_complete) deferred_renames.push_back(row.id);
            last_id = row.id;
            items.push_back(std::move(row));
        }
        keep_refused_before(arrived.rows.size());
        list_on_disk_->add_read(std::span(items).subspan(first_arrived));
        arrival.took(run, last_id);
        arrival.items_seen = items.size();
    }
    // The list's makings hold as long as nothing changed: the rows did.
    list_changed.count_only();
    if (!arrival.all_taken()) return;
    const std::filesystem::path file = list_path_ ? *list_path_ : model::store::list_path().value_or("downloads.json");
    const auto report = model::store::arrival_report(file,
                                                     arrival.first_fault, arrival.refused, arrival.left_out,
                                                     arrival.copy);
    logging::logger("harvel::app")->info("the list has arrived: {} rows", items.size());
    arrival_.reset();
    fetch_torrents_again(*this);
    if (report) push_notice("Harvel", *report);
    for (auto& add : std::exchange(adds_after_arrival_, {})) add(*this);
}

void App::finish_held_adds() {
    if (!arrival_ || adds_after_arrival_.empty()) return;
    logging::logger("harvel::app")->info("{} add(s) wait for the rows to come: the rest is read before the exit",
                                         adds_after_arrival_.size());
    arrival_->read_rest();
    take_arrived_rows();
}

std::span<const model::store::KeptRow> App::kept_rows_to_save(std::vector<model::store::KeptRow>& room) const {
    if (!arrival_) return kept_rows;
    room = kept_rows;
    std::ranges::move(arrival_->rest_as_kept(), std::back_inserter(room));
    return room;
}

}  // namespace harvel::app
