// How a file is cut among connections: splits, take-overs, extensions and
// collapse, saved tables, and random workers rebuilding the file exactly.

#include "engine/transfer/segment_planner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace harvel::engine;
using namespace std::chrono_literals;

namespace {

// Checks everything a worker, the saver and a resume rely on: the rows tile
// [0, total) in order, each row keeps start <= cursor <= received <= end, a
// free row holds no unwritten bytes, a complete row is free, and no worker
// owns two rows.
testing::AssertionResult well_formed(const Planner& planner) {
    // Where the next row must start: 0 at first, then the end of the row before. With rows [0, 10)
    // and [11, 20) it is 10 when the second row starts at 11, so the gap is reported; an overlap
    // shows the same way.
    std::uint64_t expected = 0;
    std::set<WorkerId> owners;
    for (std::size_t i = 0; i < planner.segments().size(); ++i) {
        const PlannedSegment& row = planner.segments()[i];
        auto fail = [&](const char* what) {
            return ::testing::AssertionFailure()
                   << "row " << i << " [" << row.start << ", " << row.cursor << ", " << row.received
                   << ", " << row.end << "): " << what;
        };
        if (row.start != expected) return fail("does not start where the previous row ends");
        if (!(row.start <= row.cursor && row.cursor <= row.received && row.received <= row.end))
            return fail("positions out of order");
        // The order check above already gives start <= end, so this catches only start == end.
        if (row.start >= row.end) return fail("empty row");
        // Bytes received but not written live with the connection that read them. Once the row has
        // no owner nobody will write them, so the row must have fallen back to its cursor.
        if (!row.owner && (row.received != row.cursor || row.got_data))
            return fail("free row keeps unwritten bytes");
        if (row.complete() && row.owner) return fail("complete row still owned");
        // insert() reports false in `second` when the id is already in the set, that is, when an
        // earlier row has the same owner.
        if (row.owner && !owners.insert(*row.owner).second) return fail("worker owns two rows");
        expected = row.end;
    }
    // The loop compares neighbours only, so a last row that stops short of the total, or a table
    // without rows for a non-empty file, is caught here.
    if (expected != planner.total())
        return ::testing::AssertionFailure()
               << "rows end at " << expected << ", total is " << planner.total();
    return ::testing::AssertionSuccess();
}

// A table with one row [0, end) owned by worker 0 that has received `received`.
Planner owned_row(std::uint64_t end, std::uint64_t received, std::uint64_t min_split) {
    Planner planner(end, min_split);
    planner.assign_segment(0, std::nullopt);
    // Skipped for 0, so the row stays as a fresh assignment leaves it, without data.
    if (received > 0) planner.record_received(0, 0, received);
    return planner;
}

}  // namespace

TEST(Planner, EmptyFileHasNothingToAssignAndIsWritten) {
    Planner planner(0, 12288);
    EXPECT_TRUE(planner.segments().empty());
    EXPECT_EQ(planner.assign_segment(0, std::nullopt), std::nullopt);
    EXPECT_EQ(planner.assign_segment(1, 0), std::nullopt);
    EXPECT_TRUE(planner.all_written());
    EXPECT_TRUE(well_formed(planner));
}

// The midpoint of [0, 100000) is 50000, rounded down to a multiple of 4096: 12 * 4096 = 49152. The
// last number of an Assignment is what the row already has on disk, cursor minus start, so 0 for
// both.
TEST(Planner, FirstWorkerGetsTheWholeFileAndTheSecondSplitsIt) {
    Planner planner(100000, 12288);
    EXPECT_EQ(planner.assign_segment(0, std::nullopt), (Assignment{std::nullopt, 0, 100000, 0}));
    EXPECT_EQ(planner.assign_segment(1, std::nullopt),
              (Assignment{std::nullopt, 49152, 100000, 0}));
    EXPECT_EQ(planner.segments()[0].end, 49152u);
    EXPECT_EQ(planner.segments()[1].owner, 1u);
    EXPECT_TRUE(well_formed(planner));
}

TEST(Planner, SplitPointFollowsMinimumAndPageRounding) {
    struct Case {
        std::uint64_t received, end;
        std::optional<std::uint64_t> split_at;
    };
    // The midpoint is that of the part not yet received, not of the whole row. For 10000 to 40000
    // it is 25000, rounded down to 24576, which leaves the owner 14576. For 30000 to 56000 it is
    // 43000; rounding to 40960 would leave the owner 10960, below 12288, so 43000 stands.
    const Case cases[] = {
        {0, 24575, std::nullopt},  // half 12287 is below the minimum
        {0, 24576, 12288},         // half exactly the minimum
        {10000, 40000, 24576},     // rounded midpoint still leaves the owner 12288
        {30000, 56000, 43000},     // rounding would leave too little: unrounded midpoint
        {0, 100000, 49152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "received " << c.received << " end " << c.end);
        Planner planner = owned_row(c.end, c.received, 12288);
        std::optional<Assignment> got = planner.assign_segment(1, std::nullopt);
        if (!c.split_at) {
            EXPECT_EQ(got, std::nullopt);
            EXPECT_EQ(planner.segments().size(), 1u);
            continue;
        }
        EXPECT_EQ(got, (Assignment{std::nullopt, *c.split_at, c.end, 0}));
        EXPECT_EQ(planner.segments()[0].end, *c.split_at);
        EXPECT_EQ(planner.segments()[0].owner, 0u);  // the owner reads on into the shorter row
        EXPECT_TRUE(well_formed(planner));
    }
}

// Free rows are handed out before anything is split, so workers 0 and 1 take the two saved rows
// and only worker 2 causes a split. Both rows have 100 bytes left and the first is cut at 50;
// rounding down to a page would give 0 and leave its owner nothing.
TEST(Planner, SplitsTheEarlierOfTwoEqualRows) {
    const SavedSegment saved[] = {{0, 0, 100}, {100, 100, 200}};
    Planner planner = *Planner::from_saved(200, 1, saved);
    planner.assign_segment(0, std::nullopt);
    planner.assign_segment(1, std::nullopt);
    EXPECT_EQ(planner.assign_segment(2, std::nullopt), (Assignment{std::nullopt, 50, 100, 0}));
}

TEST(Planner, ContinuationAndRetriesPickTheExpectedFreeRow) {
    const SavedSegment saved[] = {{0, 4, 10}, {10, 10, 20}, {20, 25, 30}};
    Planner planner = *Planner::from_saved(30, 1, saved);
    // The continuation wins over earlier free rows; it starts at the row's cursor.
    EXPECT_EQ(planner.assign_segment(7, 20), (Assignment{std::nullopt, 25, 30, 5}));
    // Without one the first free row goes; a worker asking again after a
    // failure gets its own row back at its cursor.
    EXPECT_EQ(planner.assign_segment(8, std::nullopt), (Assignment{std::nullopt, 4, 10, 4}));
    // Three bytes are received but not written. Asking again drops them: the row is handed back
    // from 4, not 7, so they are fetched once more.
    ASSERT_EQ(planner.record_received(8, 4, 3), 3u);
    EXPECT_EQ(planner.assign_segment(8, std::nullopt), (Assignment{std::nullopt, 4, 10, 4}));
    EXPECT_TRUE(well_formed(planner));
}

TEST(Planner, SilentFreshRowIsTakenOverByTheStreamThatReachesIt) {
    for (bool grace_passed : {true, false}) {
        SCOPED_TRACE(grace_passed ? "grace passed" : "within grace");
        Planner planner(100000, 12288);
        // With 0 s a silent row may be taken at once; with an hour the grace cannot run out during
        // the test.
        planner.set_take_over_after(grace_passed ? 0s : std::chrono::hours(1));
        planner.assign_segment(0, std::nullopt);
        planner.assign_segment(1, std::nullopt);  // [49152, 100000)
        // 60000 bytes are offered to a row that a split has shortened to [0, 49152), so only 49152
        // are accepted and the worker is told its row is finished.
        ASSERT_EQ(planner.accept_received(0, 0, 60000, false),
                  (ReceiveResult{49152, ReceiveOutcome::Finished}));
        // Writing up to the end completes the row and frees it, which lets worker 0 ask for the
        // next one.
        ASSERT_TRUE(planner.record_written(0, 49152));

        std::optional<Assignment> next = planner.assign_segment(0, 49152);
        if (grace_passed) {
            // Worker 0 gets the whole row its stream has just reached, and the 1 names the worker
            // it was taken from. That worker finds out only through Lost on its next report.
            EXPECT_EQ(next, (Assignment{1u, 49152, 100000, 0}));
            EXPECT_EQ(planner.accept_received(1, 49152, 100, false),
                      (ReceiveResult{0, ReceiveOutcome::Lost}));
        } else {
            // Worker 1 keeps its row, which is split instead: the midpoint of 49152 and 100000 is
            // 74576, rounded down to 18 * 4096 = 73728.
            EXPECT_EQ(next, (Assignment{std::nullopt, 73728, 100000, 0}));
        }
        EXPECT_TRUE(well_formed(planner));
    }
}

TEST(Planner, RowThatDeliveredIsNeverTakenOver) {
    Planner planner(100000, 12288);
    planner.set_take_over_after(0s);
    planner.assign_segment(0, std::nullopt);
    planner.assign_segment(1, std::nullopt);  // [49152, 100000)
    // A single received byte, not even written, is enough to protect the row, although the grace
    // is 0 s.
    planner.record_received(1, 49152, 1);
    planner.accept_received(0, 0, 49152, false);
    planner.record_written(0, 49152);
    std::optional<Assignment> next = planner.assign_segment(0, 49152);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->taken_from, std::nullopt);
    // Worker 0 still gets work, but from a split further into the row; where exactly is left open
    // here.
    EXPECT_NE(next->from, 49152u);
}

TEST(Planner, ReceivingAtTheEndFinishesOrExtendsIntoAnUntouchedRow) {
    const SavedSegment saved[] = {{0, 0, 100}, {100, 100, 200}};
    for (bool may_extend : {false, true}) {
        SCOPED_TRACE(may_extend ? "may extend" : "no extension");
        Planner planner = *Planner::from_saved(200, 1, saved);
        planner.assign_segment(0, std::nullopt);
        planner.assign_segment(1, std::nullopt);
        ASSERT_EQ(planner.record_received(0, 0, 95), 95u);
        // Worker 0 stands at 95 in [0, 100) and offers 10 bytes. Without extension 5 fit and the
        // row is finished. With it, the untouched row behind is absorbed, the end moves to 200 and
        // all 10 are accepted.
        ReceiveResult got = planner.accept_received(0, 95, 10, may_extend);
        if (may_extend) {
            EXPECT_EQ(got, (ReceiveResult{10, ReceiveOutcome::Continue}));
            ASSERT_EQ(planner.segments().size(), 1u);
            EXPECT_EQ(planner.segments()[0].end, 200u);
            // The owner of the absorbed row learns it on its next report.
            EXPECT_EQ(planner.accept_received(1, 100, 5, false),
                      (ReceiveResult{0, ReceiveOutcome::Lost}));
        } else {
            EXPECT_EQ(got, (ReceiveResult{5, ReceiveOutcome::Finished}));
            EXPECT_EQ(planner.segments().size(), 2u);
        }
        EXPECT_TRUE(well_formed(planner));
    }
}

TEST(Planner, NeverExtendsIntoARowThatReceivedBytes) {
    const SavedSegment saved[] = {{0, 0, 100}, {100, 100, 200}};
    Planner planner = *Planner::from_saved(200, 1, saved);
    planner.assign_segment(0, std::nullopt);
    planner.assign_segment(1, std::nullopt);
    // The same set-up as the extension test but for this one byte: the next row is no longer
    // untouched, so worker 0 is cut off at 100 even though it may extend.
    planner.record_received(1, 100, 1);
    planner.record_received(0, 0, 95);
    EXPECT_EQ(planner.accept_received(0, 95, 10, true),
              (ReceiveResult{5, ReceiveOutcome::Finished}));
    EXPECT_EQ(planner.segments().size(), 2u);
}

TEST(Planner, ReportAtTheWrongOffsetIsLostAndChangesNothing) {
    Planner planner = owned_row(1000, 100, 1);
    const std::vector<PlannedSegment> before = planner.segments();
    // The row has received up to 100, so the one valid offset is 100: 99 would repeat a byte, 101
    // would leave a hole, and 0 would start over.
    for (std::uint64_t offset : {99u, 101u, 0u}) {
        EXPECT_EQ(planner.accept_received(0, offset, 10, true),
                  (ReceiveResult{0, ReceiveOutcome::Lost}));
    }
    // The offset is right this time, but worker 5 owns no row.
    EXPECT_EQ(planner.accept_received(5, 100, 10, true), (ReceiveResult{0, ReceiveOutcome::Lost}));
    ASSERT_EQ(planner.segments().size(), before.size());
    EXPECT_EQ(planner.segments()[0].received, before[0].received);
    EXPECT_EQ(planner.segments()[0].got_data, before[0].got_data);
}

TEST(Planner, WrittenPositionIsClampedBetweenCursorAndReceived) {
    struct Case {
        std::uint64_t position, cursor_after;
        bool complete;
    };
    // The row [0, 1000) has cursor 200 and received 600 before each report.
    const Case cases[] = {
        {400, 400, false}, {900, 600, false}, {100, 200, false}, {600, 600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Planner planner = owned_row(1000, 600, 1);
        planner.record_written(0, 200);
        EXPECT_EQ(planner.record_written(0, c.position), c.complete);
        EXPECT_EQ(planner.segments()[0].cursor, c.cursor_after);
    }
    Planner planner = owned_row(1000, 1000, 1);
    // 5000 is cut to the received 1000, which is the row's end, so the row completes and loses its
    // owner.
    EXPECT_TRUE(planner.record_written(0, 5000));
    EXPECT_EQ(planner.segments()[0].owner, std::nullopt);
    EXPECT_TRUE(planner.all_written());
    EXPECT_FALSE(planner.record_written(0, 1000));  // a free row answers nobody
}

TEST(Planner, CollapseOntoTheFirstWorkerEndsAllSplitting) {
    Planner planner(100000, 12288);
    planner.assign_segment(0, std::nullopt);
    planner.assign_segment(1, std::nullopt);
    planner.assign_segment(2, std::nullopt);
    // The third worker split the second row, which had 50848 bytes left against 49152 in the
    // first, so its row starts at 73728. The start is read from the table to keep this line
    // independent of that sum.
    planner.record_received(2, planner.segments()[2].start, 10);  // received, not written
    // Only the owner of the first row can be collapsed onto; worker 1 owns a later one.
    EXPECT_FALSE(planner.collapse_to_first(1));
    ASSERT_TRUE(planner.collapse_to_first(0));
    ASSERT_EQ(planner.segments().size(), 1u);
    EXPECT_EQ(planner.segments()[0].end, 100000u);
    EXPECT_EQ(planner.segments()[0].owner, 0u);
    EXPECT_TRUE(well_formed(planner));
    // The single row is large enough to split again, yet a further worker gets nothing: collapsing
    // turns splitting off for good.
    EXPECT_EQ(planner.assign_segment(1, std::nullopt), std::nullopt);
    EXPECT_EQ(planner.accept_received(2, 75000, 10, false).outcome, ReceiveOutcome::Lost);
}

TEST(Planner, NoCollapseOnceALaterRowHasBytesOnDisk) {
    Planner planner(100000, 12288);
    planner.assign_segment(0, std::nullopt);
    planner.assign_segment(1, std::nullopt);
    planner.record_received(1, 49152, 10);
    // One of the ten received bytes reaches the disk. Received bytes alone did not stop the
    // collapse in the test above; a written one does, since merging the rows would throw it away.
    planner.record_written(1, 49153);
    EXPECT_FALSE(planner.collapse_to_first(0));
    EXPECT_EQ(planner.segments().size(), 2u);
}

TEST(Planner, FromSavedAcceptsOnlyAnExactTiling) {
    struct Case {
        const char* name;
        std::uint64_t total;
        std::vector<SavedSegment> rows;
        bool accepted;
    };
    const Case cases[] = {
        {"two adjacent rows", 20, {{0, 0, 10}, {10, 15, 20}}, true},
        {"complete rows", 20, {{0, 10, 10}, {10, 20, 20}}, true},
        {"nothing for an empty file", 0, {}, true},
        {"gap between rows", 20, {{0, 0, 10}, {11, 11, 20}}, false},
        {"overlapping rows", 20, {{0, 0, 11}, {10, 10, 20}}, false},
        {"first row not at 0", 20, {{1, 1, 20}}, false},
        {"cursor past the end", 20, {{0, 11, 10}, {10, 10, 20}}, false},
        {"cursor before the start", 20, {{0, 0, 10}, {10, 9, 20}}, false},
        {"empty row", 20, {{0, 0, 10}, {10, 10, 10}, {10, 10, 20}}, false},
        {"last end short of total", 20, {{0, 0, 10}, {10, 10, 19}}, false},
        {"last end past total", 20, {{0, 0, 10}, {10, 10, 21}}, false},
        {"no rows for a non-empty file", 20, {}, false},
        {"rows for an empty file", 0, {{0, 0, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A minimum of 0 is passed on purpose; the table raises it to 1, as checked below.
        std::optional<Planner> planner = Planner::from_saved(c.total, 0, c.rows);
        ASSERT_EQ(planner.has_value(), c.accepted);
        if (!planner) continue;
        EXPECT_EQ(planner->saved_segments(), c.rows);
        EXPECT_EQ(planner->min_split(), 1u);
        EXPECT_EQ(planner->take_over_after(), std::chrono::steady_clock::duration::zero());
        for (const PlannedSegment& row : planner->segments()) {
            // After a load nothing is in flight, so each row resumes from what is on disk and
            // waits for an owner.
            EXPECT_EQ(row.received, row.cursor);
            EXPECT_EQ(row.owner, std::nullopt);
            EXPECT_EQ(row.assigned_at, std::nullopt);
        }
        EXPECT_TRUE(well_formed(*planner));
    }
}

TEST(LockedPlanner, MissingTableIsAProgrammingError) {
    LockedPlanner locked;
    // This query answers with nothing when no table is installed, so it may be asked at any time;
    // the calls below throw instead.
    EXPECT_EQ(locked.saved_segments_if_installed(), std::nullopt);
    // Caught by hand rather than with EXPECT_THROW because the message is checked too.
    try {
        locked.assign_first();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "planner exists while workers run");
    }
    EXPECT_THROW(locked.all_written(), std::logic_error);
}

TEST(LockedPlanner, ContinuationIsUsedOnceAndFirstWorkerQueries) {
    LockedPlanner locked;
    const SavedSegment saved[] = {{0, 0, 100}, {100, 100, 200}};
    locked.install(*Planner::from_saved(200, 1, saved));
    std::optional<std::uint64_t> continue_at = 100;
    // The continuation is passed by reference and cleared by the call, so the same position cannot
    // be asked for twice.
    EXPECT_EQ(locked.assign_next(3, continue_at), (Assignment{std::nullopt, 100, 200, 0}));
    EXPECT_EQ(continue_at, std::nullopt);
    EXPECT_FALSE(locked.first_worker_owns());
    // assign_first acts for worker 0, which receives the free row that worker 3's continuation
    // passed over.
    EXPECT_EQ(locked.assign_first(), (Assignment{std::nullopt, 0, 100, 0}));
    EXPECT_TRUE(locked.first_worker_owns());
    EXPECT_EQ(locked.accept_received(3, 100, 10, false),
              (ReceiveResult{10, ReceiveOutcome::Continue}));
    // Both rows have an owner, but only worker 3 has received anything, so one counts as active.
    EXPECT_EQ(locked.segment_counts().owned, 2u);
    EXPECT_EQ(locked.segment_counts().active, 1u);
    // Counted from the given position to the row's end: 200 - 150 = 50. Past the end, at 250, the
    // answer is 0 rather than a wrapped unsigned number, and a worker without a row gets no value.
    EXPECT_EQ(locked.remaining_in_segment(3, 150), 50u);
    EXPECT_EQ(locked.remaining_in_segment(3, 250), 0u);
    EXPECT_EQ(locked.remaining_in_segment(9, 150), std::nullopt);
    // Here a worker without a row reads as 0 remaining, not as no value.
    EXPECT_EQ(locked.remaining_and_active(9, 150).remaining, 0u);
    // Worker 3 wrote into its row, so the table cannot collapse, but worker 0
    // still owns a row.
    locked.finish_written(3, 110);
    EXPECT_TRUE(locked.collapse_for_first_worker());
    EXPECT_EQ(locked.saved_segments().size(), 2u);
    EXPECT_EQ(locked.planned_total(), 200u);
    // Removing hands the table to the caller and leaves the holder empty.
    EXPECT_TRUE(locked.remove().has_value());
    EXPECT_FALSE(locked.installed());
}

// ---- randomised run of several workers against one table ----

namespace {

// The content depends on the offset alone, so a byte written at the wrong place will usually
// differ from the one expected there. The unsigned products wrap, which is well defined, and since
// * binds tighter than >> the result is the top byte of the last product.
std::uint8_t source_byte(std::uint64_t offset) {
    std::uint64_t x = offset * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<std::uint8_t>(x * 0xBF58476D1CE4E5B9ull >> 56);
}

// One connection as the table sees it: a response stream at `stream`, bytes
// [written_to, stream) received but not yet on disk.
struct SimWorker {
    // Set while the worker believes it has a row. The table may have given that row away
    // meanwhile; the worker learns so on its next report or write.
    bool busy = false;
    // A server slow to answer leaves a fresh row without a byte, which is
    // what invites a take-over.
    bool awaiting_answer = false;
    bool draining = false;  // received to its end: writes what it holds, then asks again
    bool may_extend = false;
    std::uint64_t stream = 0;
    std::uint64_t written_to = 0;
    std::optional<std::uint64_t> continue_at;
};

// The worker's job ended; `continue_at` is where its stream would go on.
void idle(SimWorker& w, std::optional<std::uint64_t> continue_at) {
    w.busy = w.awaiting_answer = w.draining = w.may_extend = false;
    w.stream = w.written_to = 0;
    w.continue_at = continue_at;
}

// Drives one Planner with several simulated connections, one random action per step. The workers
// keep their own view of their positions, and consistent() compares it with the table, so a
// disagreement shows at the step that caused it. The random numbers come from the seed, so a
// failing seed can be run again.
class Simulation {
  public:
    Simulation(std::uint32_t seed) : rng_(seed) {
        const std::uint64_t sizes[] = {1, 4095, 4096, 12289, 100000};
        // One run in four takes a size at an edge, such as a single byte or one byte either side
        // of a page boundary; the others take 1 to 2000000 bytes.
        total_ = pick(4) == 0 ? sizes[pick(std::size(sizes))] : 1 + pick(2'000'000);
        const std::uint64_t min_splits[] = {1, 512, 12288};
        planner_ = Planner(total_, min_splits[pick(3)]);
        planner_.set_take_over_after(pick(2) == 0 ? 0s : std::chrono::hours(1));
        // Two to eight workers, with chunks of 1 to 4096 bytes at most.
        workers_.resize(2 + pick(7));
        max_chunk_ = 1 + pick(4096);
        file_.resize(total_);
        // Starts as the complement of the source, so a byte nobody wrote is certain to differ from
        // the right one.
        for (std::uint64_t i = 0; i < total_; ++i)
            file_[i] = static_cast<std::uint8_t>(~source_byte(i));
    }

    // A step with faults (failures, collapse) or a clean one.
    void step(bool faults) {
        auto id = static_cast<WorkerId>(pick(workers_.size()));
        SimWorker& w = workers_[id];
        // Tried whatever the table's state, and the table may refuse. Workers whose rows are
        // merged away are not told here; they find out later, as real connections do.
        if (faults && pick(300) == 0) {
            planner_.collapse_to_first(0);
        } else if (!w.busy) {
            ask(id, w);
        } else if (w.awaiting_answer) {
            // The wait ends with a chance of one in 100 per step, long enough for a neighbour's
            // stream to reach the silent row.
            w.awaiting_answer = pick(100) != 0;
        } else if (w.draining) {
            // The count may be 0 when the bytes are already written; the call is still needed to
            // release the row and make the worker idle.
            write(id, w, w.stream - w.written_to);
        } else {
            std::uint64_t action = pick(100);
            // In a faulty step 0 to 3 is a failure, 4 to 34 a write and the rest a read. In a
            // clean step 0 to 34 is a write. With nothing to write, the draw falls through to a
            // read.
            if (faults && action < 4) {
                planner_.release_segment(id);  // the connection failed
                idle(w, std::nullopt);
            } else if (action < 35 && w.stream > w.written_to) {
                write(id, w, 1 + pick(w.stream - w.written_to));
            } else {
                receive(id, w);
            }
        }
    }

    ::testing::AssertionResult consistent() const {
        ::testing::AssertionResult result = well_formed(planner_);
        // Stops at the first failure, so the message of the step that broke is kept.
        for (WorkerId id = 0; result && id < workers_.size(); ++id) {
            const SimWorker& w = workers_[id];
            for (const PlannedSegment& row : planner_.segments()) {
                // A busy worker that owns no row is accepted: its row was taken or merged and it
                // has not reported since.
                if (row.owner != id) continue;
                if (!w.busy) {
                    result = ::testing::AssertionFailure() << "idle worker " << id << " owns a row";
                } else if (row.cursor != w.written_to || row.received != w.stream) {
                    result = ::testing::AssertionFailure()
                             << "worker " << id << " wrote to " << w.written_to << " and read to "
                             << w.stream << ", its row says " << row.cursor << " and "
                             << row.received;
                }
            }
        }
        return result;
    }

    bool done() const { return planner_.all_written(); }
    bool file_matches_source() const {
        for (std::uint64_t i = 0; i < total_; ++i)
            if (file_[i] != source_byte(i)) return false;
        return true;
    }
    std::uint64_t total() const { return total_; }

  private:
    // `below` must be at least 1, as 0 - 1 would wrap to the full range. Callers passing a
    // difference check first that it is not 0.
    std::uint64_t pick(std::uint64_t below) {
        return std::uniform_int_distribution<std::uint64_t>(0, below - 1)(rng_);
    }

    void ask(WorkerId id, SimWorker& w) {
        // exchange empties the continuation as it is passed on, so it counts for this request
        // only.
        std::optional<Assignment> got =
            planner_.assign_segment(id, std::exchange(w.continue_at, std::nullopt));
        // No row is free or large enough to split just now; the worker stays idle and asks again
        // when it is next drawn.
        if (!got) return;
        w.busy = true;
        w.draining = false;
        w.may_extend = pick(5) == 0;
        w.awaiting_answer = pick(4) == 0;
        // A row is handed out with nothing unwritten, so both positions start at the same place.
        w.stream = w.written_to = got->from;
    }

    void receive(WorkerId id, SimWorker& w) {
        // Cut to what is left of the file, as a real response ends there; `stream` never passes
        // the total, so the difference cannot wrap.
        std::uint64_t count = std::min<std::uint64_t>(1 + pick(max_chunk_), total_ - w.stream);
        if (count == 0) {  // the stream reached the end of the file
            w.draining = true;
            return;
        }
        ReceiveResult got = planner_.accept_received(id, w.stream, count, w.may_extend);
        // The range belongs to someone else now. The bytes held but not written are dropped, and
        // the new owner fetches them again.
        if (got.outcome == ReceiveOutcome::Lost) {
            idle(w, std::nullopt);
            return;
        }
        // Less than `count` may have been accepted when the row ended inside the chunk, so the
        // stream advances by the table's number.
        w.stream += got.accepted;
        if (got.outcome == ReceiveOutcome::Finished) w.draining = true;
    }

    // Only bytes of a row the worker still owns reach the file, so a table
    // that hands a range out twice or forgets one shows in the final bytes.
    void write(WorkerId id, SimWorker& w, std::uint64_t count) {
        if (!planner_.owns_segment(id)) {
            idle(w, std::nullopt);
            return;
        }
        for (std::uint64_t i = w.written_to; i < w.written_to + count; ++i)
            file_[i] = source_byte(i);
        w.written_to += count;
        bool complete = planner_.record_written(id, w.written_to);
        // A complete row has already lost its owner, so the release below matters for a drained
        // worker whose row is not complete.
        if (complete || (w.draining && w.written_to == w.stream)) {
            planner_.release_segment(id);
            // The position is copied into the argument before idle() sets `stream` to 0. It lets
            // the worker ask next for the row that starts where its stream stopped.
            idle(w, w.stream);
        }
    }

    std::mt19937 rng_;
    std::uint64_t total_ = 0;
    std::uint64_t max_chunk_ = 1;
    Planner planner_{0, 1};
    std::vector<SimWorker> workers_;
    std::vector<std::uint8_t> file_;
};

}  // namespace

TEST(PlannerSimulation, WorkersRebuildTheFileByteForByte) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Simulation sim(seed);
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << sim.total() << " bytes");
        // The faulty phase need not finish the file; it leaves a table worn by failures,
        // take-overs and merges for the clean phase to complete.
        for (int step = 0; step < 3000; ++step) {
            sim.step(true);
            ASSERT_TRUE(sim.consistent()) << "after step " << step;
        }
        for (int step = 0; !sim.done(); ++step) {
            // Without failures the workers must get to the end; the bound turns a table that hands
            // out no more work into a failed test instead of an endless loop.
            ASSERT_LT(step, 2'000'000) << "the workers stopped making progress";
            sim.step(false);
            ASSERT_TRUE(sim.consistent()) << "after clean step " << step;
        }
        EXPECT_TRUE(sim.file_matches_source());
    }
}
