/*
 * Updates and reads the shared progress tables, with one mutex per list and atomics for the
 * totals. Connection rows change through the slot functions, a reader of saved pieces sleeps in
 * wait_saved until mark_saved or end_saved wakes it, and take_log and progress_view hand out data
 * that needs no lock afterwards.
 */
#include "tools/pieces/pieces_progress.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace harvel::tools::pieces {

namespace {

template <class Change>
void change_slot(PiecesProgress& progress, std::uint32_t number, Change change) {
    // `change` runs under this lock, so it must not lock connections_mutex itself.
    std::lock_guard lock(progress.connections_mutex);
    if (number < progress.connections.size()) change(progress.connections[number]);
}

std::uint64_t saturated(double value) {
    // Written as a negation so that NaN also gives 0. The bound below is 2^64 once stored as a
    // double, and converting a value that large would be undefined.
    if (!(value > 0)) return 0;
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

}  // namespace

std::vector<ConnectionSlot> new_connection_slots(std::uint32_t from, std::uint32_t to) {
    std::vector<ConnectionSlot> slots;
    for (std::uint32_t number = from; number < to; ++number)
        slots.push_back(ConnectionSlot{ConnectionState::Connecting, 0, 0, number});
    return slots;
}

void PiecesProgress::mark_saved(std::size_t piece) {
    {
        std::lock_guard lock(saved_mutex_);
        // Pieces may be marked out of order: marking 4 first grows the list to five flags, with 0
        // to 3 still false.
        if (saved_pieces_.size() <= piece) saved_pieces_.resize(piece + 1, false);
        saved_pieces_[piece] = true;
    }
    saved_changed_.notify_all();
}

void PiecesProgress::end_saved() {
    {
        std::lock_guard lock(saved_mutex_);
        saved_ended_ = true;
    }
    saved_changed_.notify_all();
}

bool PiecesProgress::wait_saved(std::size_t piece, std::stop_token stop) {
    std::unique_lock lock(saved_mutex_);
    const auto saved = [&] { return piece < saved_pieces_.size() && saved_pieces_[piece]; };
    saved_changed_.wait(lock, stop, [&] { return saved() || saved_ended_; });
    // Asked again because a stop also ends the wait. A saved piece gives true even after the end,
    // but a requested stop gives false either way.
    return saved() && !stop.stop_requested();
}

void PiecesProgress::log(std::string line) {
    std::lock_guard lock(log_mutex_);
    log_.push_back(std::move(line));
}

std::vector<std::string> PiecesProgress::take_log() {
    std::lock_guard lock(log_mutex_);
    return std::exchange(log_, {});
}

std::vector<engine::SavedSegment> PiecesProgress::progress_view(std::uint64_t width) {
    std::lock_guard lock(pieces_mutex);
    std::vector<engine::SavedSegment> view;
    // 1 keeps share from dividing by zero. A width of 10 over 3 pieces gives bounds 0, 3, 6 and
    // 10, so the last piece takes the remainder.
    const std::uint64_t count = pieces.empty() ? 1 : pieces.size();
    // i × width / count without the product overflowing.
    const auto share = [&](std::uint64_t i) { return width / count * i + width % count * i / count; };
    view.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::uint64_t start = share(i);
        const std::uint64_t end = share(i + 1);
        const PieceProgress& piece = pieces[i];
        double fraction = 0;
        if (piece.total && *piece.total > 0)
            fraction = std::min(1.0, static_cast<double>(piece.done) / static_cast<double>(*piece.total));
        else if (piece.done > 0)
            fraction = 0.5;
        // A share of 0 to 100 with 25 of 50 bytes done gives cursor 50. The min keeps rounding in
        // double from pushing the cursor past end.
        const std::uint64_t cursor = start + std::min(end - start, saturated(static_cast<double>(end - start) * fraction));
        view.push_back(engine::SavedSegment{start, cursor, end});
    }
    return view;
}

void slot_connecting(PiecesProgress& progress, std::uint32_t number) {
    change_slot(progress, number, [](ConnectionSlot& slot) { slot.state = ConnectionState::Connecting; });
}

void slot_receiving(PiecesProgress& progress, std::uint32_t number) {
    change_slot(progress, number, [](ConnectionSlot& slot) { slot.state = ConnectionState::Receiving; });
}

void slot_closed(PiecesProgress& progress, std::uint32_t number) {
    change_slot(progress, number, [](ConnectionSlot& slot) {
        slot.state = ConnectionState::Closed;
        slot.speed = 0;
    });
}

void slot_add_bytes(PiecesProgress& progress, std::uint32_t number, std::uint64_t n, std::uint64_t attempt_bytes,
                    double seconds) {
    // The speed is an average over the attempt: 3000 bytes in 1.5 seconds give 2000.
    const double speed = static_cast<double>(attempt_bytes) / std::max(seconds, 0.001);
    change_slot(progress, number, [&](ConnectionSlot& slot) {
        slot.bytes += n;
        slot.speed = saturated(speed);
    });
}

void slot_idle_speed(PiecesProgress& progress, std::uint32_t number) {
    change_slot(progress, number, [](ConnectionSlot& slot) { slot.speed = 0; });
}

void undo_attempt(PiecesProgress& progress, std::size_t piece, std::uint64_t n) {
    // `n` must be what the attempt added to received; a larger value could wrap the unsigned
    // counter.
    progress.received.fetch_sub(n);
    std::lock_guard lock(progress.pieces_mutex);
    if (piece < progress.pieces.size()) progress.pieces[piece] = PieceProgress{};
}

}  // namespace harvel::tools::pieces
