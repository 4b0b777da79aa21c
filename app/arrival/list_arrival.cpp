// The reader stops between runs once the list is gone; a run being read
// is finished first, since its rows are read on helper threads it joins.

#include "app/arrival/list_arrival.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "model/categories/category_tables.h"

namespace harvel::app::arrival {

namespace {

// The first run after the window's: about as many rows again, so the list
// grows while the user looks; each later run doubles, which keeps the
// list's making again over every row to a few times.
constexpr std::size_t first_arrival_run = rows_before_window;

// QRV_TEST_SLOW_ARRIVAL=MS: each run waits that long before it is read,
// so that a test acts while rows still arrive.
std::chrono::milliseconds arrival_pause() {
    const char* value = std::getenv("QRV_TEST_SLOW_ARRIVAL");
    if (value == nullptr) return {};
    const std::string_view text(value);
    unsigned long ms = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (error != std::errc{} || end != text.data() + text.size()) return {};
    return std::chrono::milliseconds(ms);
}

}  // namespace

ListArrival::ListArrival(std::shared_ptr<const model::store::RowsToCome> rest, std::function<void()> wake,
                         std::optional<std::uint64_t> last_id)
    : rest_(std::move(rest)), last_id_(last_id) {
    reader_ = std::thread([rest = rest_, shared = shared_, wake = std::move(wake), pause = arrival_pause()] {
        ::pthread_setname_np(::pthread_self(), "list arrival");
        std::size_t total = 0;
        // One run at least, which tells the window how many rows come.
        for (std::size_t from = 0, run = first_arrival_run;; from += run, run *= 2) {
            {
                std::unique_lock lock(shared->lock);
                if (shared->stopped.wait_for(lock, pause, [&shared] { return shared->stop; })) return;
            }
            if (from == 0) total = rest->scan();
            const std::size_t to = std::min(total, from + run);
            ArrivedRun arrived{from, total, rest->read(from, to)};
            {
                const std::lock_guard guard(shared->lock);
                shared->ready.push_back(std::move(arrived));
                shared->read_to = to;
                shared->found = total;
            }
            if (wake) wake();
            if (to >= total) return;
        }
    });
}

ListArrival::~ListArrival() { stop_reader(); }

void ListArrival::stop_reader() {
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stop = true;
    }
    shared_->stopped.notify_all();
    if (reader_.joinable()) reader_.join();
}

void ListArrival::read_rest() {
    stop_reader();
    looked_ = true;
    // The reader is gone: the rows it had not found are found here.
    const std::lock_guard guard(shared_->lock);
    const std::size_t total = shared_->found ? *shared_->found : rest_->scan();
    if (shared_->found && shared_->read_to >= total) return;
    shared_->ready.push_back({shared_->read_to, total, rest_->read(shared_->read_to, total)});
    shared_->read_to = total;
    shared_->found = total;
}

std::vector<ArrivedRun> ListArrival::take() {
    std::vector<ArrivedRun> runs;
    if (!std::exchange(looked_, true)) return runs;
    const std::lock_guard guard(shared_->lock);
    while (!shared_->ready.empty()) {
        runs.push_back(std::move(shared_->ready.front()));
        shared_->ready.pop_front();
    }
    if (!runs.empty()) total_ = runs.front().total;
    return runs;
}

void ListArrival::took(const ArrivedRun& run, std::optional<std::uint64_t> last_id) {
    if (last_id) last_id_ = last_id;
    if (!first_fault) first_fault = run.rows.first_fault;
    refused += run.rows.refused.size();
    left_out += run.rows.left_out;
    if (run.rows.copy) copy = run.rows.copy;
    taken_ = std::min(run.total, run.from + run.rows.rows.size() + run.rows.refused.size() + run.rows.left_out);
}

std::vector<model::store::KeptRow> ListArrival::rest_as_kept() const { return rest_->as_kept(taken_, last_id_); }

void settle_categories(std::span<model::Item> rows) {
    for (auto& item : rows) {
        if (item.torrent) {
            item.category = model::Category{model::CategoryKind::Torrents};
        } else if (item.category.is_custom() && !model::custom_category(item.category.id)) {
            item.category = model::Category{};
        }
    }
}

}  // namespace harvel::app::arrival
