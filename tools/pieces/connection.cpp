/*
 * Runs one of several connections that download a list of pieces together. Each connection takes a
 * piece from a shared handout, tries it until it succeeds, is left out or ends the download, and
 * then takes the next. The handout mutex guards the piece queue and the count of running
 * connections, while the piece list has a mutex of its own and a generation number that tells
 * connections when its addresses were replaced. Errors decide the path: a fault is retried after a
 * growing pause, a busy server may close the connection, and an unusable address leads to a
 * refresh shared by all connections.
 */
#include "tools/pieces/connection.h"

#include <filesystem>
#include <limits>

#include "engine/async/blocking_pool.h"
#include "engine/async/cancellable_waits.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/pieces/one_piece.h"
#include "tools/pieces/pieces_shared.h"

namespace harvel::tools::pieces {

namespace {

using Result = std::expected<void, PieceError>;

constexpr std::chrono::milliseconds retry_cap{30'000};
constexpr std::chrono::milliseconds busy_cap{60'000};
// Counts refreshes over the whole download, failed ones included, not per piece or connection.
constexpr std::uint32_t most_refreshes = 5;
constexpr std::chrono::seconds refresh_pause{10};

std::string number_text(std::uint64_t zero_based) { return i18n::format_integer(zero_based + 1); }

// An error's clause as a log line of its own: its first letter a capital.
std::string as_line(std::string clause) {
    if (!clause.empty() && clause[0] >= 'a' && clause[0] <= 'z')
        clause[0] = static_cast<char>(clause[0] - 'a' + 'A');
    return clause;
}

// The next piece to work on, or none once every piece is handed out (the
// connection is then counted as ended, under the same lock).
std::optional<std::uint64_t> take_piece(PiecesShared& shared) {
    const std::size_t count = shared.piece_count();
    std::lock_guard lock(shared.handout_mutex);
    // Returned pieces go first: `next_index` has already passed them, so nothing else would hand
    // them out again.
    if (!shared.returned.empty()) {
        const std::uint64_t index = shared.returned.back();
        shared.returned.pop_back();
        return index;
    }
    if (shared.next_index < count) return shared.next_index++;
    // Counted down under the lock that found no work. close_for_busy can thus rely on any other
    // counted connection coming back here and finding a piece it returns.
    --shared.connection_count;
    return std::nullopt;
}

// Closes this connection for a busy server while another still runs,
// handing its piece back.
bool close_for_busy(PiecesShared& shared, std::uint64_t index) {
    // Test and decrement share one lock, so two busy connections can't both leave: the first takes
    // the count from 2 to 1, the second sees 1 and stays.
    std::lock_guard lock(shared.handout_mutex);
    if (shared.connection_count < 2) return false;
    --shared.connection_count;
    shared.returned.push_back(index);
    return true;
}

// Looks at the entry itself and not through a link, so a dangling link counts as existing too.
bool target_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

enum class Refresh { Done, Failed };

// Fetches a new piece list once for all connections that met the same stale one. `seen_generation`
// is the generation the caller read before its failed attempt.
asio::awaitable<Refresh> refresh_addresses(PiecesShared& shared, std::uint64_t seen_generation) {
    auto guard = co_await shared.refresh_lock.lock();
    // Another connection refreshed the list while this one waited for the lock, so the caller can
    // simply try again with the new address.
    if (shared.generation.load() != seen_generation) co_return Refresh::Done;
    RefreshState& state = shared.refresh_state;
    if (state.count >= most_refreshes) co_return Refresh::Failed;
    const auto now = std::chrono::steady_clock::now();
    // Connections queued behind a failed refresh get the same answer at once, instead of each
    // asking again.
    if (state.last_failed && now - *state.last_failed < refresh_pause) co_return Refresh::Failed;
    ++state.count;
    shared.progress->log(i18n::tr("Asking yt-dlp for the pieces' new addresses"));
    auto job = [refresher = shared.refresher]() { return refresher->refresh(); };
    std::expected<std::vector<Piece>, std::string> fresh = std::unexpected(std::string());
    bool ended = false;
    try {
        fresh = co_await engine::run_blocking(std::move(job));
        ended = true;
    } catch (...) {
    }
    // An exception from the job counts as a failed refresh and doesn't leave this coroutine.
    if (!ended) {
        state.last_failed = std::chrono::steady_clock::now();
        co_return Refresh::Failed;
    }
    if (!fresh) {
        shared.progress->log(fresh.error());
        state.last_failed = std::chrono::steady_clock::now();
        co_return Refresh::Failed;
    }
    {
        std::lock_guard lock(shared.pieces_mutex);
        // Pieces are known by their position, so a list of another length can't be matched to the
        // files already written. The old list then stays.
        if (fresh->size() != shared.pieces.size()) {
            shared.progress->log(i18n::format_named(
                i18n::tr_n(fresh->size(), "The new list has {n} piece instead of {expected}",
                           "The new list has {n} pieces instead of {expected}"),
                {{"expected", i18n::format_integer(shared.pieces.size())}}));
            state.last_failed = std::chrono::steady_clock::now();
            co_return Refresh::Failed;
        }
        shared.pieces = std::move(*fresh);
    }
    // Raised only after the list is replaced, so whoever reads the new generation also finds the
    // new addresses.
    shared.generation.fetch_add(1);
    state.last_failed.reset();
    co_return Refresh::Done;
}

}  // namespace

// Doubles the base with each attempt up to the cap. With a base of 1000 ms and a cap of 30000,
// attempts 1, 2 and 3 wait 1000, 2000 and 4000 ms, and attempt 6 gets 30000 instead of 32000.
std::chrono::milliseconds backoff_delay(std::chrono::milliseconds base, std::uint32_t k,
                                        std::chrono::milliseconds cap) {
    // `k` of 0 counts like 1. From 33 on the factor is fixed, as ever larger shifts would run past
    // 64 bits.
    const std::uint64_t factor = k == 0 ? 1 : k - 1 >= 32 ? 0xFFFF'FFFFull : (1ull << (k - 1));
    const auto base_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(base.count(), 0));
    // Dividing first finds an overflow before it happens; a product that would wrap becomes the
    // maximum, which the cap then cuts.
    const std::uint64_t product = base_ms != 0 && factor > std::numeric_limits<std::uint64_t>::max() / base_ms
                                      ? std::numeric_limits<std::uint64_t>::max()
                                      : base_ms * factor;
    const auto cap_ms = static_cast<std::uint64_t>(cap.count());
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(product, cap_ms)));
}

// Returns success when no piece is left or the connection closes for a busy server, and an error
// when it is cancelled or a piece can't be had. The outer loop goes over pieces, the inner one
// over attempts at one piece.
asio::awaitable<std::expected<void, PieceError>> run_connection(PiecesShared& shared, std::uint32_t number) {
    PiecesProgress& progress = *shared.progress;
    const std::string connection = number_text(number);
    const auto connection_line = [&](const std::string& sentence, const PieceError& error,
                                     std::string seconds = {}) {
        const std::string text = error.text();
        return i18n::format_named(
            sentence, {{"connection", connection}, {"error", text}, {"seconds", seconds}});
    };
    for (;;) {
        const auto taken = take_piece(shared);
        if (!taken) {
            slot_closed(progress, number);
            co_return Result{};
        }
        const std::uint64_t index = *taken;
        if (!shared.usable[static_cast<std::size_t>(index)]) continue;
        // A piece whose target is already there isn't fetched again.
        if (target_exists(piece_target_path(shared.layout, index))) continue;
        std::uint32_t attempts = 0;
        for (;;) {
            if (shared.cancel.is_cancelled()) co_return std::unexpected(PieceError{PieceError::Cancelled{}});
            // Read before the piece is copied. If a refresh falls in between, the old number goes
            // with the new address, and a later failure costs at most another try; the other way
            // round, a stale address would pass for current and use up a refresh.
            const std::uint64_t generation = shared.generation.load();
            Piece piece;
            {
                std::lock_guard lock(shared.pieces_mutex);
                // A copy, so that the mutex isn't held while the download is suspended and a
                // refresh can replace the list meanwhile.
                piece = shared.pieces[static_cast<std::size_t>(index)];
            }
            slot_connecting(progress, number);
            auto attempt = co_await download_piece(shared, number, index, std::move(piece));
            if (attempt) break;
            PieceError error = std::move(attempt.error());
            error.index = index;
            error.file = shared.files();
            const auto leave_file = [&] {
                progress.log(
                    as_line(i18n::format_named(i18n::tr("{error}; the file is left for gallery-dl"),
                                               {{"error", error.text()}})));
            };
            // Out of retries: the download ends on this piece's error.
            const auto give_up = [&]() -> PieceError {
                // A busy error that carries a fault is reported as a plain failure, since no
                // further try will follow.
                PieceError last = error;
                if (const PieceFault* fault = error.fault()) last.kind = PieceError::Failed{*fault};
                return last;
            };
            if (std::holds_alternative<PieceError::Cancelled>(error.kind)) co_return std::unexpected(error);
            // The same address would fail again, so there is no pause and no attempt is counted;
            // the limit on refreshes ends this path. With separate files, the one file is left out
            // instead.
            if (std::holds_alternative<PieceError::Unusable>(error.kind)) {
                if (shared.files()) {
                    leave_file();
                    break;
                }
                progress.log(as_line(error.text()));
                if (co_await refresh_addresses(shared, generation) == Refresh::Done) continue;
                co_return std::unexpected(error);
            }
            if (std::holds_alternative<PieceError::Failed>(error.kind)) {
                // Tested before the count goes up, yet the limit is the same as below: with 3
                // retries, the fourth failure ends the piece in both cases.
                if (shared.files() && attempts >= shared.retries) {
                    leave_file();
                    break;
                }
                ++attempts;
                if (attempts > shared.retries) co_return std::unexpected(give_up());
                progress.log(
                    connection_line(i18n::tr("Connection {connection}: {error}; retrying"), error));
                if (!co_await engine::cancellable_sleep(backoff_delay(shared.retry_delay, attempts, retry_cap),
                                                        shared.cancel))
                    co_return std::unexpected(PieceError{PieceError::Cancelled{}});
                continue;
            }
            const auto& busy = std::get<PieceError::Busy>(error.kind);
            // Tried before an attempt is counted: while others run, fewer connections are the
            // answer to a busy server. The last one has to wait and retry.
            if (close_for_busy(shared, index)) {
                progress.log(connection_line(
                    i18n::tr("Connection {connection}: {error}; closed, the others go on"), error));
                slot_closed(progress, number);
                co_return Result{};
            }
            // The same counter as for failures, so a mix of busy answers and faults shares one
            // allowance.
            ++attempts;
            if (attempts > shared.retries) {
                if (!shared.files()) co_return std::unexpected(give_up());
                leave_file();
                break;
            }
            auto delay = backoff_delay(shared.retry_delay, attempts, busy_cap);
            if (busy.retry_after) {
                // Limited to 60 before multiplying, so that a huge value can't overflow. The
                // server's wish can only lengthen the pause: with a backoff of 4 s, a request for
                // 10 gives 10 s, one for 2 leaves 4 s, and one for 300 gives 60 s.
                const auto asked = std::chrono::milliseconds(
                    std::min<std::uint64_t>(*busy.retry_after, 60) * 1000);
                delay = std::min(std::max(delay, asked), busy_cap);
            }
            // Whole seconds, rounded down but at least 1, so a pause of 500 ms isn't shown as 0.
            const auto shown = std::max<std::int64_t>(1, delay.count() / 1000);
            progress.log(
                connection_line(i18n::tr("Connection {connection}: {error}; again in {seconds} s"),
                                error, i18n::format_integer(static_cast<std::uint64_t>(shown))));
            if (!co_await engine::cancellable_sleep(delay, shared.cancel))
                co_return std::unexpected(PieceError{PieceError::Cancelled{}});
        }
    }
}

}  // namespace harvel::tools::pieces
