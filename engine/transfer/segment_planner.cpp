// Assignment in order of preference (a continued row, a free one, a stalled
// one taken over, the widest split on a page boundary) and the locked table.

#include "engine/transfer/segment_planner.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace harvel::engine {
namespace {

using Clock = std::chrono::steady_clock;

// Split points fall on page boundaries so neighbouring segments' writes do not
// share a page of the part file.
constexpr std::uint64_t split_alignment = 4096;

// Received starts level with the cursor, because nothing is in flight for a row that has just been
// made. A resumed row thus goes on from what is on disk.
PlannedSegment free_segment(std::uint64_t start, std::uint64_t cursor, std::uint64_t end) {
    PlannedSegment row;
    row.start = start;
    row.cursor = row.received = cursor;
    row.end = end;
    return row;
}

// Bytes received but not yet written are forgotten and will be fetched again by the next owner:
// with cursor 100 and received 300, the row goes on from 100. Rows keep start <= cursor <=
// received <= end throughout.
void free_row(PlannedSegment& row) {
    row.owner.reset();
    row.received = row.cursor;
    row.got_data = false;
}

// Saved rows must cover [0, total) in order, without gaps, overlaps or empty rows, each cursor
// within its row. For a total of 100, rows 0-50 and 50-100 pass, while 0-50 and 60-100 fail at the
// second start. An empty list passes only for a total of 0.
bool tiles(std::uint64_t total, std::span<const SavedSegment> saved) {
    std::uint64_t expected = 0;
    for (const SavedSegment& row : saved) {
        if (row.start != expected || row.start > row.cursor || row.cursor > row.end ||
            row.start >= row.end)
            return false;
        expected = row.end;
    }
    return expected == total;
}

}  // namespace

// A minimum of 0 is raised to 1: otherwise a row with one byte left, whose half is 0, would pass
// the size check in split_for and give away an empty piece. A total of 0 makes no rows, so nothing
// is assigned and all_written holds at once.
Planner::Planner(std::uint64_t total, std::uint64_t min_split)
    : total_(total), min_split_(min_split == 0 ? 1 : min_split) {
    if (total > 0) segments_.push_back(free_segment(0, 0, total));
}

Planner::Planner(std::uint64_t total, std::uint64_t min_split, std::vector<PlannedSegment> segments)
    : segments_(std::move(segments)), total_(total), min_split_(min_split == 0 ? 1 : min_split) {}

// The rows are checked here because the constructor taking them does not. A row whose cursor
// equals its end comes back complete and is passed over by the assignment.
std::optional<Planner> Planner::from_saved(std::uint64_t total, std::uint64_t min_split,
                                           std::span<const SavedSegment> saved) {
    if (!tiles(total, saved)) return std::nullopt;
    std::vector<PlannedSegment> rows;
    rows.reserve(saved.size());
    for (const SavedSegment& row : saved) {
        rows.push_back(free_segment(row.start, row.cursor, row.end));
    }
    return Planner(total, min_split, std::move(rows));
}

// A worker owns at most one row, since assign_segment releases the old one before giving another,
// so the first match is the one. The pointer holds only until rows are next inserted or erased.
PlannedSegment* Planner::row_of(WorkerId worker) {
    auto it = std::ranges::find(segments_, std::optional<WorkerId>(worker), &PlannedSegment::owner);
    return it == segments_.end() ? nullptr : &*it;
}

const PlannedSegment* Planner::row_of(WorkerId worker) const {
    auto it = std::ranges::find(segments_, std::optional<WorkerId>(worker), &PlannedSegment::owner);
    return it == segments_.end() ? nullptr : &*it;
}

std::optional<Assignment> Planner::assign_segment(WorkerId worker,
                                                  std::optional<std::uint64_t> continue_at) {
    if (segments_.empty()) return std::nullopt;
    // Released before the search, so the worker's own unfinished row counts as free below and may
    // be given back to it, from its cursor.
    release_segment(worker);

    auto is_open_free = [](const PlannedSegment& row) {
        return !row.owner && row.received != row.end;
    };
    if (continue_at) {
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            // The position is compared with the row's start, not its cursor, so a partly written
            // row matches too. For start 4096 and cursor 5000 the assignment runs from 5000 with
            // offset 904.
            if (is_open_free(segments_[i]) && segments_[i].start == *continue_at)
                return take_segment(i, worker, std::nullopt);
        }
    }
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (is_open_free(segments_[i])) return take_segment(i, worker, std::nullopt);
    }
    if (continue_at) {
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            if (may_take_over(segments_[i], *continue_at))
                return take_segment(i, worker, segments_[i].owner);
        }
    }
    return split_for(worker);
}

// A row can be taken from its owner only while that owner has delivered nothing since it was
// assigned, and once it has had take_over_after_ to begin. The old owner finds out at its next
// report, which answers Lost.
bool Planner::may_take_over(const PlannedSegment& row, std::uint64_t continue_at) const {
    if (row.start != continue_at || !row.owner || row.got_data || row.received == row.end)
        return false;
    if (!row.assigned_at) return true;
    auto elapsed = std::max(Clock::now() - *row.assigned_at, Clock::duration::zero());
    return elapsed >= take_over_after_;
}

// Reached when no free row has bytes left, so a row wide enough to split has an owner. Width is
// measured from received, not from the cursor, so bytes the owner already holds are not given
// away. The table must not be empty, which assign_segment checks first.
std::optional<Assignment> Planner::split_for(WorkerId worker) {
    // max_element keeps the first of equal rows, so the earliest row wins a tie.
    auto widest = std::ranges::max_element(
        segments_, std::less<>{}, [](const PlannedSegment& r) { return r.end - r.received; });
    std::uint64_t half = (widest->end - widest->received) / 2;
    if (half < min_split_) return std::nullopt;

    std::uint64_t midpoint = widest->received + half;
    std::uint64_t aligned = midpoint / split_alignment * split_alignment;
    // The rounded-down point is used only if the owner keeps at least min_split_ bytes. With
    // received 10000 and end 30000 the midpoint is 20000 and the page boundary 16384: a minimum of
    // 4096 gives 16384, while a minimum of 8000 needs 18000 or more and falls back to 20000.
    std::uint64_t point = aligned >= widest->received + min_split_ ? aligned : midpoint;
    std::uint64_t old_end = widest->end;
    const SplitOf split{.owner = widest->owner,
                        .start = widest->start,
                        .received = widest->received,
                        .end = old_end};
    // The owner is not told here: record_received caps its later reports at this new end.
    widest->end = point;
    PlannedSegment split_off = free_segment(point, point, old_end);
    split_off.owner = worker;
    split_off.assigned_at = Clock::now();
    // Placed right behind the row it came from, which keeps the table in file order; extending and
    // collapsing rely on that. The insertion may move the rows, so widest must not be used after
    // it.
    segments_.insert(std::next(widest), split_off);
    return Assignment{
        .taken_from = std::nullopt, .from = point, .end = old_end, .offset = 0, .split = split};
}

// Restarts the row from its cursor for the new owner, and restarts the take-over clock with it.
Assignment Planner::take_segment(std::size_t index, WorkerId worker,
                                 std::optional<WorkerId> previous) {
    PlannedSegment& row = segments_.at(index);
    row.owner = worker;
    row.assigned_at = Clock::now();
    row.got_data = false;
    row.received = row.cursor;
    return Assignment{.taken_from = previous,
                      .from = row.cursor,
                      .end = row.end,
                      .offset = row.cursor - row.start};
}

std::optional<std::uint64_t> Planner::record_received(WorkerId worker, std::uint64_t offset,
                                                      std::uint64_t count) {
    PlannedSegment* row = row_of(worker);
    // Bytes must follow directly on those already received. No value means the row is gone or the
    // offset does not fit, which differs from 0, a row that is already full.
    if (!row || offset != row->received) return std::nullopt;
    // With received 90 and end 100, a block of 30 is accepted for 10 bytes.
    std::uint64_t accepted = std::min(count, row->end - offset);
    row->received = offset + accepted;
    if (accepted > 0) row->got_data = true;
    return accepted;
}

// The next row is swallowed only if nothing of it has been received, so no bytes are fetched twice
// and no progress is lost.
bool Planner::extend_into_next(WorkerId worker) {
    auto row =
        std::ranges::find(segments_, std::optional<WorkerId>(worker), &PlannedSegment::owner);
    if (row == segments_.end()) return false;
    auto next = std::next(row);
    if (next == segments_.end() || next->received != next->start) return false;
    // Whoever owned the next row learns on its next report that it is gone.
    row->end = next->end;
    segments_.erase(next);
    return true;
}

// Shows how a block crosses a row's end: with received 90, end 100 and an untouched next row
// 100-200, a block of 30 gives 10 bytes, extends the row to 200 and gives the other 20, answering
// 30 and Continue. Without may_extend the answer is 10 and Finished.
ReceiveResult Planner::accept_received(WorkerId worker, std::uint64_t offset, std::uint64_t count,
                                       bool may_extend) {
    std::optional<std::uint64_t> first = record_received(worker, offset, count);
    if (!first) return {0, ReceiveOutcome::Lost};
    std::uint64_t accepted = *first;

    if (may_extend) {
        // A loop, because one block may reach across several untouched rows.
        while (accepted < count && extend_into_next(worker)) {
            std::optional<std::uint64_t> more =
                record_received(worker, offset + accepted, count - accepted);
            if (!more) break;
            accepted += *more;
        }
    }

    const PlannedSegment* row = row_of(worker);
    if (!row) return {accepted, ReceiveOutcome::Continue};
    if (offset + accepted < row->end) return {accepted, ReceiveOutcome::Continue};
    // The block ended exactly at the row's end: taking the next row now lets the same worker read
    // on.
    if (may_extend && extend_into_next(worker)) return {accepted, ReceiveOutcome::Continue};
    return {accepted, ReceiveOutcome::Finished};
}

// True only for the write that completes the row. False also covers a worker that has lost its
// row, whose written bytes then move no cursor.
bool Planner::record_written(WorkerId worker, std::uint64_t position) {
    PlannedSegment* row = row_of(worker);
    if (!row) return false;
    if (row->cursor > row->received)
        throw std::logic_error("segment written beyond what it received");
    // The cursor neither moves back nor passes what was received: with cursor 100 and received
    // 300, position 350 gives 300. The check above also keeps the clamp's bounds in order.
    row->cursor = std::clamp(position, row->cursor, row->received);
    // A row received in full but not yet written stays owned, so it is not handed out again
    // meanwhile.
    if (row->cursor != row->end) return false;
    row->owner.reset();
    row->got_data = false;
    return true;
}

void Planner::release_segment(WorkerId worker) {
    if (PlannedSegment* row = row_of(worker)) free_row(*row);
}

bool Planner::collapse_to_first(WorkerId worker) {
    if (segments_.empty() || segments_.front().owner != worker) return false;
    // Looks at written bytes only: what other workers have received but not written is given up
    // along with their rows.
    bool later_written = std::any_of(segments_.begin() + 1, segments_.end(),
                                     [](const PlannedSegment& r) { return r.cursor != r.start; });
    if (later_written) return false;
    segments_.resize(1);
    segments_.front().end = total_;
    // Half of any row is below this, so split_for gives out no second row from now on.
    min_split_ = std::numeric_limits<std::uint64_t>::max();
    return true;
}

std::optional<std::uint64_t> Planner::remaining_in_segment(WorkerId worker,
                                                           std::uint64_t position) const {
    const PlannedSegment* row = row_of(worker);
    if (!row) return std::nullopt;
    // A split may have moved the end to before the position; that answers 0 instead of wrapping
    // around.
    return row->end > position ? row->end - position : 0;
}

bool Planner::owns_segment(WorkerId worker) const {
    return row_of(worker) != nullptr;
}

SegmentCounts Planner::segment_counts() const {
    SegmentCounts counts;
    for (const PlannedSegment& row : segments_) {
        if (!row.owner) continue;
        ++counts.owned;
        if (row.got_data) ++counts.active;
    }
    return counts;
}

bool Planner::all_written() const {
    return std::ranges::all_of(segments_, &PlannedSegment::complete);
}

std::vector<SavedSegment> Planner::saved_segments() const {
    std::vector<SavedSegment> saved;
    saved.reserve(segments_.size());
    // The cursor is saved, not received, so a resume fetches again whatever had not been written.
    for (const PlannedSegment& row : segments_) saved.push_back({row.start, row.cursor, row.end});
    return saved;
}

// ---- the locked table ----

void LockedPlanner::install(Planner planner) {
    std::lock_guard lock(mutex_);
    planner_ = std::move(planner);
}

std::optional<Planner> LockedPlanner::remove() {
    std::lock_guard lock(mutex_);
    // The exchange empties the optional; a plain move would leave it holding a moved-from planner,
    // and installed() would still say true.
    return std::exchange(planner_, std::nullopt);
}

bool LockedPlanner::installed() const {
    std::lock_guard lock(mutex_);
    return planner_.has_value();
}

// The caller holds mutex_, and uses the reference only while it does.
Planner& LockedPlanner::table() {
    if (!planner_) throw std::logic_error("planner exists while workers run");
    return *planner_;
}

const Planner& LockedPlanner::table() const {
    if (!planner_) throw std::logic_error("planner exists while workers run");
    return *planner_;
}

std::optional<Assignment> LockedPlanner::assign_next(WorkerId worker,
                                                     std::optional<std::uint64_t>& continue_at) {
    // The position serves for one attempt: it is cleared in the caller even when no segment is
    // assigned.
    std::optional<std::uint64_t> position = std::exchange(continue_at, std::nullopt);
    std::lock_guard lock(mutex_);
    return table().assign_segment(worker, position);
}

std::optional<Assignment> LockedPlanner::assign_first() {
    std::lock_guard lock(mutex_);
    return table().assign_segment(0, std::nullopt);
}

ReceiveResult LockedPlanner::accept_received(WorkerId worker, std::uint64_t offset,
                                             std::uint64_t count, bool may_extend) {
    std::lock_guard lock(mutex_);
    return table().accept_received(worker, offset, count, may_extend);
}

bool LockedPlanner::finish_written(WorkerId worker, std::uint64_t position) {
    std::lock_guard lock(mutex_);
    return table().record_written(worker, position);
}

// The pending count drops under the same lock that moves the cursor, so saved_segments_with sees
// both changes or neither. With cursor 1000 and 500 pending, it reads 1000 and 500 or 1500 and 0,
// not 1500 and 500. The mutex does the ordering, so relaxed access is enough.
bool LockedPlanner::finish_written(WorkerId worker, std::uint64_t position, std::atomic<std::uint64_t>& pending,
                                   std::uint64_t written) {
    std::lock_guard lock(mutex_);
    pending.fetch_sub(written, std::memory_order_relaxed);
    return table().record_written(worker, position);
}

void LockedPlanner::release_segment(WorkerId worker) {
    std::lock_guard lock(mutex_);
    table().release_segment(worker);
}

bool LockedPlanner::collapse_for_first_worker() {
    std::lock_guard lock(mutex_);
    Planner& planner = table();
    // Also true when the table could not be collapsed but worker 0 still owns a row; the other
    // rows then stay as they are.
    return planner.collapse_to_first(0) || planner.owns_segment(0);
}

bool LockedPlanner::first_worker_owns() const {
    std::lock_guard lock(mutex_);
    return table().owns_segment(0);
}

std::optional<std::uint64_t> LockedPlanner::remaining_in_segment(WorkerId worker,
                                                                 std::uint64_t position) const {
    std::lock_guard lock(mutex_);
    return table().remaining_in_segment(worker, position);
}

// Both numbers are taken under one lock and so describe the same moment. A worker without a row
// gets 0 remaining, the same as one at its end.
LockedPlanner::RemainingAndActive LockedPlanner::remaining_and_active(
    WorkerId worker, std::uint64_t position) const {
    std::lock_guard lock(mutex_);
    const Planner& planner = table();
    return {planner.remaining_in_segment(worker, position).value_or(0),
            planner.segment_counts().active};
}

SegmentCounts LockedPlanner::segment_counts() const {
    std::lock_guard lock(mutex_);
    return table().segment_counts();
}

std::size_t LockedPlanner::owned_count() const {
    // Locks inside segment_counts, so the mutex must not be taken here as well.
    return segment_counts().owned;
}

std::size_t LockedPlanner::active_count() const {
    return segment_counts().active;
}

bool LockedPlanner::all_written() const {
    std::lock_guard lock(mutex_);
    return table().all_written();
}

std::uint64_t LockedPlanner::planned_total() const {
    std::lock_guard lock(mutex_);
    return table().total();
}

std::vector<SavedSegment> LockedPlanner::saved_segments() const {
    std::lock_guard lock(mutex_);
    return table().saved_segments();
}

std::optional<std::vector<SavedSegment>> LockedPlanner::saved_segments_if_installed() const {
    std::lock_guard lock(mutex_);
    // Answers nothing where saved_segments would throw, for callers that may run while no planner
    // is installed.
    if (!planner_) return std::nullopt;
    return planner_->saved_segments();
}

std::optional<LockedPlanner::SegmentsAndPending> LockedPlanner::saved_segments_with(
    const std::atomic<std::uint64_t>& pending) const {
    std::lock_guard lock(mutex_);
    if (!planner_) return std::nullopt;
    return SegmentsAndPending{planner_->saved_segments(), pending.load(std::memory_order_relaxed)};
}

}  // namespace harvel::engine
