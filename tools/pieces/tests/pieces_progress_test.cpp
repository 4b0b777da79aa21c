// The shared progress record: roll-back of a failed attempt, the segment
// view a row's bar draws, the connection rows and the log.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tools/pieces/pieces_progress.h"

namespace harvel::tools::pieces {
namespace {

// undo_attempt takes the attempt's bytes off the shared total and resets the piece's row to
// nothing done and size unknown. Here 5,000 - 1,000 leaves 4,000, and taking back 0 bytes changes
// nothing.
TEST(PiecesRollBack, FailedAttemptLeavesTheTotalExactly) {
    PiecesProgress progress;
    progress.pieces = {PieceProgress{}, PieceProgress{}};
    progress.received = 5'000;
    progress.pieces[1] = PieceProgress{1'000, 4'000};
    undo_attempt(progress, 1, 1'000);
    EXPECT_EQ(progress.received.load(), 4'000u);
    EXPECT_EQ(progress.pieces[1], (PieceProgress{0, std::nullopt}));
    undo_attempt(progress, 0, 0);
    EXPECT_EQ(progress.received.load(), 4'000u);
    undo_attempt(progress, 9, 0);  // outside the table: the counter alone
    EXPECT_EQ(progress.received.load(), 4'000u);
}

// Each round adds 100 and takes 100 back, so only the single byte each thread adds at its end
// remains: 8 threads, 8 bytes. A lost or doubled update would leave another total.
TEST(PiecesRollBack, ManyThreadsAddingAndTakingBack) {
    PiecesProgress progress;
    progress.pieces.resize(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 8; ++t)
        threads.emplace_back([&progress, t] {
            for (int round = 0; round < 2'000; ++round) {
                progress.received.fetch_add(100);
                {
                    // The received counter is atomic and is changed without the lock; the rows of
                    // the table are plain data and need it.
                    std::lock_guard lock(progress.pieces_mutex);
                    progress.pieces[t].done = 100;
                }
                undo_attempt(progress, t, 100);
                undo_attempt(progress, t, 0);
            }
            progress.received.fetch_add(1);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(progress.received.load(), 8u);
}

TEST(PiecesView, EqualSharesFilledByEachPiece) {
    PiecesProgress progress;
    EXPECT_TRUE(progress.progress_view(300).empty());
    progress.pieces = {PieceProgress{10, 10}, PieceProgress{50, 100}, PieceProgress{0, std::nullopt}};
    using S = engine::SavedSegment;
    // Each segment is start, filled end and end. A width of 300 gives three pieces 100 each
    // whatever their sizes, and 50 of 100 bytes fills half of the second share, up to 150.
    EXPECT_EQ(progress.progress_view(300), (std::vector<S>{{0, 100, 100}, {100, 150, 200}, {200, 200, 300}}));
    EXPECT_EQ(progress.progress_view(0), (std::vector<S>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    progress.pieces = {PieceProgress{7, std::nullopt}, PieceProgress{900, 100}};
    // With bytes received but no known size, a share is drawn half full, so 7 bytes reach 50. 900
    // bytes of a stated 100 stop at the end of the share.
    EXPECT_EQ(progress.progress_view(200), (std::vector<S>{{0, 50, 100}, {100, 200, 200}}));
    // A width near the 64-bit limit shares without overflowing.
    const std::uint64_t huge = UINT64_MAX - 1;
    const auto view = progress.progress_view(huge);
    // The last share must end exactly at the width, and neighbours must meet without a gap.
    EXPECT_EQ(view.back().end, huge);
    EXPECT_EQ(view.front().end, view.back().start);
}

TEST(PiecesConnections, RowsChangeInsideTheTableOnly) {
    PiecesProgress progress;
    progress.connections = new_connection_slots(0, 2);
    ASSERT_EQ(progress.connections.size(), 2u);
    EXPECT_EQ(progress.connections[1], (ConnectionSlot{ConnectionState::Connecting, 0, 0, 1}));
    slot_receiving(progress, 1);
    // Speed is the interval's bytes over its seconds, 2,000 / 0.5 = 4,000. The 500 goes to the
    // row's byte count separately.
    slot_add_bytes(progress, 1, 500, 2'000, 0.5);
    EXPECT_EQ(progress.connections[1], (ConnectionSlot{ConnectionState::Receiving, 500, 4'000, 1}));
    slot_add_bytes(progress, 1, 1, 1'000'000, 0);  // at least 0.001 s
    EXPECT_EQ(progress.connections[1].speed, 1'000'000'000u);
    // Dividing by the smallest interval would exceed 64 bits here, so the speed stops at the
    // largest value.
    slot_add_bytes(progress, 1, 1, UINT64_MAX, 0);
    EXPECT_EQ(progress.connections[1].speed, UINT64_MAX);
    slot_idle_speed(progress, 1);
    EXPECT_EQ(progress.connections[1].speed, 0u);
    slot_add_bytes(progress, 0, 5, 5, 1);
    slot_closed(progress, 0);
    // Closing a row clears its speed but keeps its bytes.
    EXPECT_EQ(progress.connections[0], (ConnectionSlot{ConnectionState::Closed, 5, 0, 0}));
    // An index beyond the table is ignored and doesn't add a row.
    slot_closed(progress, 7);
    slot_connecting(progress, 7);
    EXPECT_EQ(progress.connections.size(), 2u);
}

// Taking the log hands over the lines in the order written and empties it, so no line is shown
// twice.
TEST(PiecesLog, TakenOnce) {
    PiecesProgress progress;
    progress.log("one");
    progress.log("two");
    EXPECT_EQ(progress.take_log(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(progress.take_log().empty());
}

}  // namespace
}  // namespace harvel::tools::pieces
