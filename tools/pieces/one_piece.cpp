/*
 * Downloads one piece in one attempt: request, checks on the answer, key if needed, then chunk
 * after chunk through the limiters and the decryptor into a part writer that is committed at the
 * end. Nothing is opened for writing until the status, the range and the key are settled. Progress
 * counts bytes as they arrive, and an attempt that fails takes its own count back. Keys come
 * through the shared cache, which calls the fetch here when it has none. Retrying is left to the
 * caller, who gets the kind of error to decide by.
 */
#include "tools/pieces/one_piece.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include "engine/async/cancellable_waits.h"
#include "engine/error.h"
#include "engine/http/content_range.h"
#include "engine/http/curl_error.h"
#include "tools/pieces/part_writer.h"
#include "tools/pieces/piece_cipher.h"
#include "tools/pieces/pieces_shared.h"

namespace harvel::tools::pieces {

namespace {

using Result = std::expected<void, PieceError>;

using Cause = PieceFault::Cause;

// `number` and `detail` depend on the cause: seconds waited or bytes received, and the host or the
// client's own message.
PieceError failed(Cause cause, std::uint64_t number = 0, std::string detail = {}) {
    return {PieceError::Failed{PieceFault{cause, number, std::move(detail)}}};
}
PieceError unusable(Cause cause, std::uint64_t number = 0) {
    return {PieceError::Unusable{PieceFault{cause, number, {}}}};
}
PieceError cancelled() { return {PieceError::Cancelled{}}; }

constexpr std::uint16_t partial_content = 206;

// A server that ignores Range answers 200 with the whole resource. That is
// the piece only when the piece is the whole resource: from the start, as
// long as the answer says it is; anything else would be saved as the piece
// and joined into the stream as often as it is asked for.
bool answers_whole_range(const ByteRange& range, std::optional<std::uint64_t> whole) {
    // For offset 0 and length 5000 only a stated length of 5000 passes; an answer that gives no
    // length is refused.
    return range.offset == 0 && whole && *whole == range.length;
}

// A Range header cannot ask for zero bytes, and at offset 0 the last position would wrap below
// zero. A length of 0 is therefore requested and checked as one byte.
std::uint64_t asked_length(const ByteRange& range) { return std::max<std::uint64_t>(range.length, 1); }

// A 206 is the piece only when its Content-Range names the range asked and
// its length, when it gives one, is that range's: a server that answers
// another part would have it saved as the piece.
bool answers_asked_range(const ByteRange& range, const engine::HeaderList& headers,
                         std::optional<std::uint64_t> length) {
    // Both ends of Content-Range are inclusive: offset 1000 and length 500 must come back as 1000
    // to 1499.
    const auto named = engine::parse_content_range(headers);
    const std::uint64_t asked = asked_length(range);
    return named && named->start == range.offset && named->end == range.offset + asked - 1 &&
           (!length || *length == asked);
}

std::string client_text(const engine::ClientError& error) {
    return engine::DownloadError::from_client(error).text();
}

// Matches the host itself and its subdomains. The dot check keeps out names that merely end alike:
// for "b.c" the host "a.b.c" passes and "ab.c" does not. An empty cookie host matches nothing.
bool on_host(std::string_view host, std::string_view cookie_host) {
    if (cookie_host.empty()) return false;
    if (host == cookie_host) return true;
    return host.size() > cookie_host.size() && host.ends_with(cookie_host) &&
           host[host.size() - cookie_host.size() - 1] == '.';
}

// A token that ends with `parent` or after `limit`, whichever comes first.
class LimitedToken {
public:
    LimitedToken(const asio::any_io_executor& executor, const engine::CancellationToken& parent,
                 std::chrono::milliseconds limit)
        : timer_(std::make_shared<asio::steady_timer>(executor, limit)),
          hook_(parent, [token = token_] { token.cancel(); }) {
        // The handlers hold copies of the token and the shared flag instead of `this`, so one that
        // runs after this object is gone touches nothing freed.
        timer_->async_wait([token = token_, expired = expired_](std::error_code error) {
            // The destructor's cancel() arrives here as an error and must not count as running out
            // of time.
            if (error) return;
            *expired = true;
            // The flag is set first, so whoever the token wakes already finds it true.
            token.cancel();
        });
    }
    ~LimitedToken() { timer_->cancel(); }

    const engine::CancellationToken& token() const { return token_; }
    bool expired() const { return *expired_; }

private:
    engine::CancellationToken token_;
    std::shared_ptr<bool> expired_ = std::make_shared<bool>(false);
    std::shared_ptr<asio::steady_timer> timer_;
    // Declared last because it is built from `token_`, and so it is also the first to be
    // destroyed.
    engine::CancelHook hook_;
};

// One time limit covers both the request and the whole body, so a server that sends its key drop
// by drop is cut off too.
asio::awaitable<std::expected<Key, PieceError>> fetch_key(PiecesShared& shared, engine::Url url) {
    LimitedToken limit(co_await asio::this_coro::executor, shared.cancel, shared.key_time_limit);
    const auto gave_up = [&]() -> PieceError {
        // The limited token ends for two reasons, and the parent tells them apart: if it is not
        // cancelled, the time ran out. The limit is reported in seconds rounded up, so 1500 ms
        // reads as 2.
        if (shared.cancel.is_cancelled()) return cancelled();
        return failed(Cause::key_no_answer,
                      static_cast<std::uint64_t>((shared.key_time_limit.count() + 999) / 1000));
    };
    engine::Request request;
    request.url = url;
    request.headers = headers_for(shared, url);
    auto answer = co_await shared.client.send(std::move(request), limit.token());
    if (!answer) {
        if (engine::is_cancelled_error(answer.error())) co_return std::unexpected(gave_up());
        co_return std::unexpected(failed(Cause::key_client, 0, client_text(answer.error())));
    }
    const std::uint16_t status = answer->head.status;
    if (status < 200 || status > 299)
        co_return std::unexpected(
            status_error(status, Cause::key_status, piece_retry_after(answer->head.headers)));
    std::vector<std::uint8_t> body;
    std::uint64_t length = 0;
    for (;;) {
        auto chunk = co_await answer->body.next_chunk(limit.token());
        if (!chunk) {
            if (engine::is_cancelled_error(chunk.error())) co_return std::unexpected(gave_up());
            co_return std::unexpected(failed(Cause::key_client, 0, client_text(chunk.error())));
        }
        if (!*chunk) break;
        length += (*chunk)->size();
        // Only what a key can be is kept; the rest is counted for the message.
        const std::size_t room = body.size() < 17 ? 17 - body.size() : 0;
        body.insert(body.end(), (*chunk)->begin(), (*chunk)->begin() + static_cast<std::ptrdiff_t>(std::min(room, (*chunk)->size())));
    }
    // An AES-128 key is exactly 16 bytes. An error page of 5000 bytes is refused with 5000 as the
    // number, though at most 17 bytes of it were kept.
    if (length != 16) co_return std::unexpected(unusable(Cause::key_length, length));
    Key key{};
    std::copy_n(body.begin(), 16, key.begin());
    co_return key;
}

// True at once when there is no limiter or no rate is set, which is asked again for every chunk.
// False means the bytes were not granted, and the caller treats that as cancelled.
asio::awaitable<bool> pass_limiter(const std::shared_ptr<engine::Limiter>& limiter, std::uint64_t bytes,
                                   const engine::CancellationToken& cancel) {
    if (!limiter || !limiter->rate()) co_return true;
    auto outcome = co_await engine::or_cancel(limiter->acquire(bytes), cancel);
    co_return outcome.has_value() && *outcome == engine::AcquireOutcome::Acquired;
}

// One attempt's bookkeeping: what it added to the progress, taken back
// unless the attempt ends well.
class Attempt {
public:
    Attempt(PiecesShared& shared, std::uint32_t connection, std::uint64_t index)
        : shared_(shared), connection_(connection), index_(index), start_(std::chrono::steady_clock::now()) {}

    void begin(std::optional<std::uint64_t> total) {
        {
            std::lock_guard lock(shared_.progress->pieces_mutex);
            // The slot is overwritten, so a repeated attempt starts again from 0. An index beyond
            // the list is passed over here and in add().
            if (index_ < shared_.progress->pieces.size()) shared_.progress->pieces[index_] = PieceProgress{0, total};
        }
        slot_receiving(*shared_.progress, connection_);
    }

    // `n` counts bytes as received, before decryption, so that they compare with the length the
    // server gave.
    void add(std::uint64_t n) {
        bytes_ += n;
        shared_.progress->received.fetch_add(n);
        {
            std::lock_guard lock(shared_.progress->pieces_mutex);
            if (index_ < shared_.progress->pieces.size()) shared_.progress->pieces[index_].done = bytes_;
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start_;
        slot_add_bytes(*shared_.progress, connection_, n, bytes_, seconds.count());
    }

    // Every error return after begin() has to pass through here, or the progress would keep bytes
    // that the next attempt counts again. It hands the error back so that undoing and returning
    // are one step.
    PieceError undo(PieceError error) {
        undo_attempt(*shared_.progress, index_, bytes_);
        bytes_ = 0;
        return error;
    }

    std::uint64_t bytes() const { return bytes_; }

private:
    PiecesShared& shared_;
    std::uint32_t connection_;
    std::uint64_t index_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t bytes_ = 0;
};

}  // namespace

// The last position is inclusive: offset 1000 and length 500 give "bytes=1000-1499".
std::string range_header(const ByteRange& range) {
    const std::uint64_t length = asked_length(range);
    return "bytes=" + std::to_string(range.offset) + "-" + std::to_string(range.offset + length - 1);
}

// Works on a copy of the shared headers. The cookie goes only to its own host and subdomains, as
// pieces and keys may lie on other hosts.
engine::HeaderMap headers_for(const PiecesShared& shared, const engine::Url& url) {
    engine::HeaderMap headers = shared.headers;
    if (!on_host(url.host(), shared.cookie_host)) headers.erase("Cookie");
    return headers;
}

// `piece` is taken by value and lives in the coroutine across every wait, while `shared` is a
// reference and must outlive it.
asio::awaitable<std::expected<void, PieceError>> download_piece(PiecesShared& shared,
                                                                std::uint32_t connection,
                                                                std::uint64_t index, Piece piece) {
    engine::Request request;
    request.url = piece.url;
    request.headers = headers_for(shared, piece.url);
    if (piece.range) request.headers.insert_or_assign("Range", range_header(*piece.range));
    auto answer = co_await shared.client.send(std::move(request), shared.cancel);
    if (!answer) {
        // Once the token is cancelled, an error counts as a cancellation whatever the client calls
        // it, so that stopping does not look like a failed attempt.
        if (shared.cancel.is_cancelled() || engine::is_cancelled_error(answer.error()))
            co_return std::unexpected(cancelled());
        co_return std::unexpected(failed(Cause::client, 0, client_text(answer.error())));
    }
    const std::uint16_t status = answer->head.status;
    if (status < 200 || status > 299)
        co_return std::unexpected(
            status_error(status, Cause::status, piece_retry_after(answer->head.headers)));
    // A piece without a range accepts any 2xx status; one with a range needs a 206 or the proof
    // that the whole resource is the piece.
    if (piece.range && status != partial_content && !answers_whole_range(*piece.range, answer->body.content_length()))
        co_return std::unexpected(failed(Cause::whole_file, 0, piece.url.host()));
    const bool partial = piece.range && status == partial_content;
    if (partial && !answers_asked_range(*piece.range, answer->head.headers, answer->body.content_length()))
        co_return std::unexpected(failed(Cause::other_part, 0, piece.url.host()));

    std::optional<PieceDecryptor> decryptor;
    if (piece.key) {
        // The address is copied into the function, and fetch_key takes its own copy again, so the
        // running fetch does not depend on this lambda.
        auto fetch = [&shared, url = piece.key->url]() { return fetch_key(shared, url); };
        // Pieces with the same key address share one fetch even though their IVs differ.
        auto key = co_await shared.keys.get(piece.key->url.text(), shared.cancel, std::move(fetch));
        if (!key) co_return std::unexpected(key.error());
        decryptor.emplace(*key, piece.key->iv);
    }

    const std::filesystem::path target = piece_target_path(shared.layout, index);
    // A gallery's files are written beneath its folder, never through a
    // link planted on the way since the paths were checked.
    const auto beneath = shared.layout.paths ? std::optional(shared.layout.folder) : std::nullopt;
    auto writer = co_await PartWriter::open(target, beneath);
    if (!writer) co_return std::unexpected(unusable(Cause::cannot_save));
    // A 206 without a length still ends where the range does.
    const std::optional<std::uint64_t> length =
        partial ? asked_length(*piece.range) : answer->body.content_length();
    Attempt attempt(shared, connection, index);
    attempt.begin(length);
    // Sorts out a body that broke off: 700 of 1000 bytes is reported as short, while a break with
    // no known length, or with all bytes present, keeps the client's message.
    const auto short_or = [&](std::string error) {
        if (length && attempt.bytes() < *length) return attempt.undo(failed(Cause::came_short));
        return attempt.undo(failed(Cause::client, 0, std::move(error)));
    };
    std::vector<std::uint8_t> clear;
    for (;;) {
        auto chunk = co_await answer->body.next_chunk(shared.cancel);
        if (!chunk) {
            if (shared.cancel.is_cancelled() || engine::is_cancelled_error(chunk.error()))
                co_return std::unexpected(attempt.undo(cancelled()));
            co_return std::unexpected(short_or(client_text(chunk.error())));
        }
        if (!*chunk) break;
        const std::vector<std::uint8_t>& bytes = **chunk;
        // The chunk is already here, so the waiting slows the download by delaying the request for
        // the next one. All limiters must grant the chunk, one after the other.
        if (!co_await pass_limiter(shared.limiter, bytes.size(), shared.cancel) ||
            !co_await pass_limiter(shared.own_limiter, bytes.size(), shared.cancel) ||
            !co_await pass_limiter(shared.global_limiter, bytes.size(), shared.cancel))
            co_return std::unexpected(attempt.undo(cancelled()));
        // Added before the length check, so that undo() takes back the surplus chunk as well.
        attempt.add(bytes.size());
        // Checked on each chunk, so surplus bytes are never written and an endless body stops
        // early.
        if (length && attempt.bytes() > *length)
            co_return std::unexpected(attempt.undo(failed(Cause::came_long)));
        std::span<const std::uint8_t> out = bytes;
        if (decryptor) {
            // Emptied each round, so that only this chunk's clear bytes are written; the buffer is
            // reused.
            clear.clear();
            if (!decryptor->update(bytes, clear))
                co_return std::unexpected(attempt.undo(unusable(Cause::cannot_decrypt)));
            out = clear;
        }
        if (!co_await writer->write(out))
            co_return std::unexpected(attempt.undo(unusable(Cause::cannot_save)));
    }
    // Too many bytes were caught in the loop, so a difference here means too few. Without a known
    // length the end of the body is accepted as the end of the piece.
    if (length && attempt.bytes() != *length)
        co_return std::unexpected(attempt.undo(failed(Cause::came_short)));
    slot_idle_speed(*shared.progress, connection);
    if (decryptor) {
        clear.clear();
        // AES works in blocks of 16 bytes, so 1000 received bytes (8 over) cannot be complete.
        // finish() gives the last clear bytes, which still have to be written before the commit.
        if (attempt.bytes() % 16 != 0 || !decryptor->finish(clear))
            co_return std::unexpected(attempt.undo(unusable(Cause::cannot_decrypt)));
        if (!co_await writer->write(clear))
            co_return std::unexpected(attempt.undo(unusable(Cause::cannot_save)));
    }
    // Counts the bytes written, which after decryption can differ from the bytes received.
    const std::uint64_t saved = writer->written();
    if (!co_await writer->commit())
        co_return std::unexpected(attempt.undo(unusable(Cause::cannot_save)));
    // Only after the commit succeeded, so the totals never include a piece that was not saved;
    // nothing below can fail and need undoing.
    shared.progress->saved.fetch_add(saved);
    shared.progress->pieces_done.fetch_add(1);
    shared.progress->mark_saved(index);
    co_return Result{};
}

}  // namespace harvel::tools::pieces
