#pragma once
// The progress of one pieces download, shared between the downloader's
// tasks (which write it) and the job that shows it (which reads it): the
// piece table, the connection table, the log lines, a status line and three
// counters. Each list has its own lock, held for one copy or one update;
// the counters are atomic and never locked.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/transfer/segment.h"

namespace harvel::tools::pieces {

struct PieceProgress {
    std::uint64_t done = 0;              // bytes received for the piece
    std::optional<std::uint64_t> total;  // its size when known
    bool operator==(const PieceProgress&) const = default;
};

enum class ConnectionState : std::uint8_t { Connecting = 0, Receiving = 1, Closed = 3 };

struct ConnectionSlot {
    ConnectionState state = ConnectionState::Connecting;
    std::uint64_t bytes = 0;  // everything this connection received
    std::uint64_t speed = 0;  // bytes/s of the current attempt, 0 when idle
    std::uint32_t number = 0;
    bool operator==(const ConnectionSlot&) const = default;
};

// Connections numbered from..to-1, connecting, nothing received.
std::vector<ConnectionSlot> new_connection_slots(std::uint32_t from, std::uint32_t to);

struct PiecesProgress {
    std::mutex pieces_mutex;
    std::vector<PieceProgress> pieces;
    std::mutex connections_mutex;
    std::vector<ConnectionSlot> connections;

    // Bytes received, a failed attempt's bytes taken back; bytes saved in
    // piece files; pieces saved.
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> saved{0};
    std::atomic<std::uint64_t> pieces_done{0};

    void log(std::string line);
    std::vector<std::string> take_log();

    // One segment per piece, each an equal share of `width` (the stream's
    // expected size, or 0) filled by the piece's own progress, so the row's
    // segment bar draws pieces as it draws a download's segments.
    std::vector<engine::SavedSegment> progress_view(std::uint64_t width);

    // Which pieces are whole on disk, for a reader that takes them in order
    // while the rest arrive: a piece is marked once its file is in place
    // (a resumed one once the folder is known to be its stream's), and the
    // download marks its end, which wakes every waiter.
    void mark_saved(std::size_t piece);
    void end_saved();
    // Waits until piece `piece` is saved (true), or the download has ended
    // without it or the reader is asked to stop (false).
    bool wait_saved(std::size_t piece, std::stop_token stop = {});

private:
    std::mutex log_mutex_;
    std::vector<std::string> log_;
    std::mutex saved_mutex_;
    std::condition_variable_any saved_changed_;
    std::vector<bool> saved_pieces_;
    bool saved_ended_ = false;
};

// Row `number` of the connection table; a number outside it changes
// nothing. Closed also drops the speed.
void slot_connecting(PiecesProgress& progress, std::uint32_t number);
void slot_receiving(PiecesProgress& progress, std::uint32_t number);
void slot_closed(PiecesProgress& progress, std::uint32_t number);
// Adds `n` to the row's bytes; its speed becomes the attempt's bytes over
// `seconds` (at least 0.001), saturated.
void slot_add_bytes(PiecesProgress& progress, std::uint32_t number, std::uint64_t n, std::uint64_t attempt_bytes,
                    double seconds);
void slot_idle_speed(PiecesProgress& progress, std::uint32_t number);

// A failed attempt's `n` bytes leave the received counter, and the piece's
// row goes back to {0, none} until its next attempt.
void undo_attempt(PiecesProgress& progress, std::size_t piece, std::uint64_t n);

}  // namespace harvel::tools::pieces
