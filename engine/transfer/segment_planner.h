#pragma once
// The segment table of one download: which byte ranges exist, which
// connection fills each, how far each has been received and written. Workers
// never pick ranges themselves; they ask the planner, report what they
// receive and what reaches the disk, and give their range back when they stop.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/transfer/segment.h"

namespace harvel::engine {

using WorkerId = std::uint32_t;

struct PlannedSegment {
    std::optional<WorkerId> owner;  // none while the row is free
    // Last assignment; none for a row not handed out since the table was built.
    std::optional<std::chrono::steady_clock::time_point> assigned_at;
    std::uint64_t start = 0;
    std::uint64_t cursor = 0;    // end of the bytes on disk (what is saved)
    std::uint64_t received = 0;  // end of the bytes accepted from the network
    std::uint64_t end = 0;
    bool got_data = false;  // a byte was accepted since the last assignment

    bool complete() const { return cursor == end; }
};

// The row a split cut short, as it was just before: for the log.
struct SplitOf {
    std::optional<WorkerId> owner;
    std::uint64_t start = 0;
    std::uint64_t received = 0;
    std::uint64_t end = 0;  // its end before the split

    bool operator==(const SplitOf&) const = default;
};

struct Assignment {
    std::optional<WorkerId> taken_from;  // the previous owner after a take-over
    std::uint64_t from = 0;              // first byte the worker must fetch
    std::uint64_t end = 0;               // one past the last byte of its row
    std::uint64_t offset = 0;            // from minus the row's start
    // How the row came about when a split made it; the work itself is the
    // four fields above, which alone make two assignments equal.
    std::optional<SplitOf> split{};

    bool operator==(const Assignment& other) const {
        return taken_from == other.taken_from && from == other.from && end == other.end &&
               offset == other.offset;
    }
};

enum class ReceiveOutcome : std::uint8_t {
    Continue,  // keep reading
    Finished,  // the row is received to its end and could not be extended
    Lost,      // the worker owns no row at that position; nothing was accepted
};

struct ReceiveResult {
    std::uint64_t accepted = 0;
    ReceiveOutcome outcome = ReceiveOutcome::Continue;

    bool operator==(const ReceiveResult&) const = default;
};

struct SegmentCounts {
    std::size_t owned = 0;   // rows with an owner
    std::size_t active = 0;  // owned rows that got data since their assignment
};

// Rows stay sorted by start and tile [0, total) without gap or overlap.
class Planner {
  public:
    Planner(std::uint64_t total, std::uint64_t min_split);

    // None when the saved rows do not tile [0, total) exactly.
    static std::optional<Planner> from_saved(std::uint64_t total, std::uint64_t min_split,
                                             std::span<const SavedSegment> saved);

    std::optional<Assignment> assign_segment(WorkerId worker,
                                             std::optional<std::uint64_t> continue_at);
    Assignment take_segment(std::size_t index, WorkerId worker, std::optional<WorkerId> previous);
    // The count accepted, or none when the worker owns no row or the offset
    // does not continue its row exactly.
    std::optional<std::uint64_t> record_received(WorkerId worker, std::uint64_t offset,
                                                 std::uint64_t count);
    bool extend_into_next(WorkerId worker);
    // True when the row became complete (and free).
    bool record_written(WorkerId worker, std::uint64_t position);
    void release_segment(WorkerId worker);
    bool collapse_to_first(WorkerId worker);

    // record_received, then (with may_extend) growing into untouched next rows
    // for what did not fit. Bytes not accepted belong to other rows.
    ReceiveResult accept_received(WorkerId worker, std::uint64_t offset, std::uint64_t count,
                                  bool may_extend);

    // None when the worker owns no row; 0 when the position is past its end.
    std::optional<std::uint64_t> remaining_in_segment(WorkerId worker,
                                                      std::uint64_t position) const;
    bool owns_segment(WorkerId worker) const;
    SegmentCounts segment_counts() const;
    bool all_written() const;
    std::vector<SavedSegment> saved_segments() const;

    const std::vector<PlannedSegment>& segments() const { return segments_; }
    std::chrono::steady_clock::duration take_over_after() const { return take_over_after_; }
    void set_take_over_after(std::chrono::steady_clock::duration after) {
        take_over_after_ = after;
    }
    std::uint64_t total() const { return total_; }
    std::uint64_t min_split() const { return min_split_; }

  private:
    Planner(std::uint64_t total, std::uint64_t min_split, std::vector<PlannedSegment> segments);

    PlannedSegment* row_of(WorkerId worker);
    const PlannedSegment* row_of(WorkerId worker) const;
    bool may_take_over(const PlannedSegment& row, std::uint64_t continue_at) const;
    std::optional<Assignment> split_for(WorkerId worker);

    std::vector<PlannedSegment> segments_;
    std::chrono::steady_clock::duration take_over_after_{};
    std::uint64_t total_ = 0;
    std::uint64_t min_split_ = 1;
};

// The download's table behind its own mutex. Every call is one short critical
// section with no wait inside. While workers run the table must be installed;
// a call that finds none is a programming error and throws std::logic_error,
// which ends the download task.
class LockedPlanner {
  public:
    void install(Planner planner);
    std::optional<Planner> remove();
    bool installed() const;

    // Takes the continuation out of the worker's state, so it is used once.
    std::optional<Assignment> assign_next(WorkerId worker,
                                          std::optional<std::uint64_t>& continue_at);
    std::optional<Assignment> assign_first();
    ReceiveResult accept_received(WorkerId worker, std::uint64_t offset, std::uint64_t count,
                                  bool may_extend);
    bool finish_written(WorkerId worker, std::uint64_t position);
    // The same, with the `written` bytes taken off `pending` (the bytes held
    // for the disk) under the table's lock: a reader of both through
    // saved_segments_with never sees them in neither, or in both.
    bool finish_written(WorkerId worker, std::uint64_t position, std::atomic<std::uint64_t>& pending,
                        std::uint64_t written);
    void release_segment(WorkerId worker);
    // True when the table collapsed onto worker 0 or worker 0 owns a row.
    bool collapse_for_first_worker();
    bool first_worker_owns() const;
    std::optional<std::uint64_t> remaining_in_segment(WorkerId worker,
                                                      std::uint64_t position) const;

    struct RemainingAndActive {
        std::uint64_t remaining = 0;  // 0 when the worker owns no row
        std::size_t active = 0;
    };
    RemainingAndActive remaining_and_active(WorkerId worker, std::uint64_t position) const;
    SegmentCounts segment_counts() const;
    std::size_t owned_count() const;
    std::size_t active_count() const;
    bool all_written() const;
    std::uint64_t planned_total() const;
    std::vector<SavedSegment> saved_segments() const;
    // For the snapshot, which also runs when no table is installed.
    std::optional<std::vector<SavedSegment>> saved_segments_if_installed() const;
    // With `pending` read under the same lock: what the segments hold
    // written plus the bytes still held for the disk.
    struct SegmentsAndPending {
        std::vector<SavedSegment> segments;
        std::uint64_t pending = 0;
    };
    std::optional<SegmentsAndPending> saved_segments_with(const std::atomic<std::uint64_t>& pending) const;

  private:
    Planner& table();
    const Planner& table() const;

    mutable std::mutex mutex_;
    std::optional<Planner> planner_;
};

}  // namespace harvel::engine
