#pragma once
// The rows of a long list arriving after the window has opened: a thread
// of its own ("list arrival") finds where they stand, then reads them in
// runs, each twice the one before, and the window thread takes each run as it comes (between
// frames, never before the first one is drawn). Until the last row has
// arrived, the rows not yet taken are saved as the text they have in the
// file, after the last row taken.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "model/records/item.h"
#include "model/store/rows_to_come.h"

namespace harvel::app::arrival {

// The rows that arrive first, before the window opens: about what the
// window reads of a list of that length in a blink.
inline constexpr std::size_t rows_before_window = 10000;

struct ArrivedRun {
    std::size_t from = 0;  // among the rows to come
    std::size_t total = 0;  // the rows to come, as the reader found them
    model::store::ArrivedRows rows;
};

class ListArrival {
public:
    // Starts reading at once; `wake` is called with each run read.
    ListArrival(std::shared_ptr<const model::store::RowsToCome> rest, std::function<void()> wake,
                std::optional<std::uint64_t> last_id);
    // Waits for the run being read, if any, and leaves the rest unread.
    ~ListArrival();
    ListArrival(const ListArrival&) = delete;
    ListArrival& operator=(const ListArrival&) = delete;

    // The rows to come; about that many until the first run came.
    std::size_t total() const { return total_.value_or(rest_->estimated_size()); }
    std::size_t taken() const { return taken_; }
    bool all_taken() const { return total_ && taken_ == *total_; }

    // The runs read since the last call, in order; none at the first call,
    // which comes before the first frame.
    std::vector<ArrivedRun> take();
    // The rows not yet read, read here at once after the reader stopped, for
    // the exit: the next `take` hands every run, the last one with them.
    void read_rest();
    // The list took a run whose last row from the file has `last_id`.
    void took(const ArrivedRun& run, std::optional<std::uint64_t> last_id);

    // The rows not yet taken, as their texts in the file.
    std::vector<model::store::KeptRow> rest_as_kept() const;

    // The rows read before the window.
    std::size_t first_rows = 0;
    // Every id the list's rows hold, and how many of its rows it holds
    // them of: the rows after those were added since.
    std::unordered_set<std::uint64_t> ids;
    std::size_t items_seen = 0;
    // The id of the last row from the file the list took.
    std::optional<std::uint64_t> last_id() const { return last_id_; }

    // What the runs set aside, summed for the report at the end.
    std::optional<std::string> first_fault;
    std::size_t refused = 0;
    std::size_t left_out = 0;
    std::optional<std::filesystem::path> copy;

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable stopped;
        std::deque<ArrivedRun> ready;
        std::size_t read_to = 0;  // the rows the reader has read
        std::optional<std::size_t> found;  // the rows to come, once it found them
        bool stop = false;
    };

    void stop_reader();

    std::shared_ptr<const model::store::RowsToCome> rest_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::size_t taken_ = 0;
    std::optional<std::size_t> total_;
    std::optional<std::uint64_t> last_id_;
    bool looked_ = false;
    std::thread reader_;
};

// Rows whose category no longer exists fall back to the default one, and
// torrents stand under Torrents, as at the start.
void settle_categories(std::span<model::Item> rows);

}  // namespace harvel::app::arrival
