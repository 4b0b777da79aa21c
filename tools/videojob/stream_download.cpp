/*
 * Fetches a video's streams in list order on the calling thread, which looks at the running
 * transfer at short intervals while the transfer itself runs on the runtime's executor. The main
 * loop sends plain HTTP streams to the engine and the others to the pieces downloader; both give
 * back an empty StreamEnd to go on with the next stream, or an outcome that ends the whole run.
 * They share one SizeTable, refilled on each look, from which the streams are placed on a single
 * line of bytes. A cancel is sent once, and the loop then keeps looking until the transfer has
 * really ended.
 */
#include "tools/videojob/stream_download.h"

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>

#include "engine/download_start.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/pieces/pieces_folder.h"
#include "tools/pieces/playlist_pieces.h"
#include "tools/streams/format_streams.h"

namespace harvel::tools {
namespace {

// The pause between two looks at a transfer, and so about the longest a cancel waits before it is
// passed on.
constexpr auto stream_poll = std::chrono::milliseconds(200);

// A stream's size, and whether it is the real one rather than a guess.
struct KnownSize {
    std::uint64_t bytes = 0;
    bool exact = false;
};
// One size per stream, known once its file or transfer tells it.
using SizeTable = std::vector<std::optional<KnownSize>>;

// The table's entry wins over the size from yt-dlp's information, since a file or a transfer told
// it. With neither there is no size at all, which callers must keep apart from a size of 0.
std::optional<KnownSize> known_size_of(const SizeTable& sizes, const std::vector<Stream>& streams, std::size_t i) {
    if (sizes[i]) return sizes[i];
    if (streams[i].size) return KnownSize{*streams[i].size, streams[i].size_exact};
    return std::nullopt;
}

std::optional<std::uint64_t> size_of(const SizeTable& sizes, const std::vector<Stream>& streams, std::size_t i) {
    const auto known = known_size_of(sizes, streams, i);
    return known ? std::optional<std::uint64_t>(known->bytes) : std::nullopt;
}

// The progress of the stream `current` with `bytes` of it and its own spans.
void report_streams(const StreamReporter& reporter, const std::vector<Stream>& streams, const SizeTable& sizes,
                    std::size_t current, std::uint64_t bytes, std::vector<engine::SavedSegment> own,
                    StreamsProgress progress) {
    // Streams before the current one count as fetched to their end. With sizes 100 and 50 in
    // front, `before` ends at 150, and 20 bytes of the current stream are reported as 170. A
    // stream without a size takes no room.
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < current; ++i) {
        const std::uint64_t size = size_of(sizes, streams, i).value_or(0);
        progress.spans.push_back({before, before + size, before + size});
        before += size;
    }
    // Segment positions count from their own stream's start, so they are shifted: after 150 bytes,
    // a segment 10 to 40 with its cursor at 25 becomes 160, 175, 190.
    for (const auto& segment : own) {
        progress.spans.push_back({before + segment.start, before + segment.cursor, before + segment.end});
    }
    std::uint64_t total = 0;
    bool known = true;
    // One unknown size makes the whole total unknown. The loop then stops with a partial sum,
    // which means something only while `known` is true. A single guess among exact sizes marks the
    // total as estimated.
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const auto size = known_size_of(sizes, streams, i);
        if (!size) {
            known = false;
            break;
        }
        total += size->bytes;
        if (!size->exact) progress.total_estimated = true;
    }
    // Later streams start after the current one's full size, not after its fetched bytes, so their
    // spans stay in place while it fills. A later stream without a size gets no span.
    std::uint64_t later = before + size_of(sizes, streams, current).value_or(0);
    for (std::size_t i = current + 1; i < streams.size(); ++i) {
        const auto size = size_of(sizes, streams, i);
        if (!size) continue;
        progress.spans.push_back({later, later, later + *size});
        later += *size;
    }
    // Summed before `progress` is moved into the reporter's call below, as its connections are
    // gone after that.
    double speed = 0;
    for (const auto& row : progress.connections) speed += static_cast<double>(row.speed);
    progress.address = streams[current].address.text();
    reporter.progress(before + bytes, known, total, speed, std::move(progress));
}

// Compares the written paths once "." and ".." are folded, so "a/./b" equals "a/b". The disk isn't
// asked: a symbolic link and its target count as different files.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

using StreamEnd = std::optional<StreamsOutcome>;  // none: the stream is done

// Continues from the saved state or starts anew, then polls snapshots until the engine reports an
// end. The last status and the awaited answer together decide the result: the status tells how the
// transfer ended, the answer brings the path, the size or the error.
StreamEnd engine_stream(const std::vector<Stream>& streams, std::size_t index, SizeTable& sizes,
                        engine::Runtime& runtime, const engine::DownloadOptions& job_options, const engine::Url& page,
                        const std::shared_ptr<const FormatRefetch>& refetch, StreamControl& control,
                        const StreamReporter& reporter) {
    const Stream& stream = streams[index];
    const auto options = stream_engine_options(job_options, stream, control.speed_limit(), refetch);
    const auto sidecar = engine::state_path(stream.file);
    std::optional<engine::DownloadHandle> handle;
    std::error_code error;
    if (std::filesystem::exists(sidecar, error)) {
        auto resumed = engine::Download::resume(runtime.executor(), sidecar, {}, options);
        if (resumed) {
            handle = std::move(*resumed);
        } else {
            reporter.say(i18n::format_named(
                i18n::tr("Format {format}: its saved progress can't be continued ({reason}); starting it again"),
                {{"format", stream.format_id}, {"reason", resumed.error().text()}}));
            // The state and the part file go together: the start below must not meet bytes whose
            // saved progress was just refused. Errors of the removal are not looked at.
            std::filesystem::remove(sidecar, error);
            std::filesystem::remove(engine::part_path(stream.file), error);
        }
    }
    if (!handle) {
        // The page is only the request's address. The address to connect to comes from the
        // StreamLink inside the options, which a resumed download gets in the same way.
        handle = engine::Download::start(
            runtime.executor(),
            engine::DownloadRequest{page, engine::Destination{engine::Destination::ExactFile{stream.file}}, {}},
            options);
    }
    control.set_busy(true);
    control.set_download(*handle);
    std::uint64_t last_line = 0;
    bool cancel_sent = false;
    engine::DownloadStatus last = engine::DownloadStatus::Starting;
    for (;;) {
        const auto snap = engine::Download::snapshot(*handle);
        last = snap.status;
        for (const auto& line : snap.log) {
            if (line.number > last_line) {
                reporter.say(line.text);
                last_line = line.number;
            }
        }
        if (snap.size) sizes[index] = KnownSize{*snap.size, true};
        report_streams(reporter, streams, sizes, index, snap.downloaded, snap.segments,
                       StreamsProgress{{}, snap.connections, snap.server, {}});
        // Looked at after the report, so the last snapshot's lines and figures still reach the
        // reporter, and before the cancel, so an ended transfer is not cancelled.
        if (engine::has_ended(snap.status)) break;
        if (!cancel_sent && reporter.cancelled()) {
            cancel_sent = true;
            control.cancel();
        }
        std::this_thread::sleep_for(stream_poll);
    }
    control.set_download(std::nullopt);
    std::optional<engine::TaskResult> answer;
    // An exception becomes an empty answer, so the busy mark below is cleared on this path too and
    // the caller gets an outcome instead of a throw.
    try {
        answer = runtime.block_on(engine::Download::wait(*handle));
    } catch (...) {
        answer.reset();
    }
    control.set_busy(false);
    if (last == engine::DownloadStatus::Complete && answer && *answer) {
        // A complete download under another name is still a failure, because the stream is looked
        // for under stream.file, also by the check for finished files in download_streams.
        if (!same_file((*answer)->path, stream.file)) {
            return StreamsOutcome{StreamsOutcome::Failed{i18n::format_named(
                i18n::tr("the stream was saved as {path} instead of {wanted}"),
                {{"path", (*answer)->path.string()}, {"wanted", stream.file.string()}})}};
        }
        // The final length replaces what the snapshots told, so the offsets of the streams after
        // this one rest on it.
        sizes[index] = KnownSize{(*answer)->size, true};
        return std::nullopt;
    }
    // The status is asked before the answer's error, so a stopped transfer ends as Cancelled
    // whatever the answer holds.
    if (last == engine::DownloadStatus::Stopped) return StreamsOutcome{StreamsOutcome::Cancelled{}};
    if (answer && !*answer) {
        if (answer->error().is<engine::DownloadError::Cancelled>()) return StreamsOutcome{StreamsOutcome::Cancelled{}};
        return StreamsOutcome{StreamsOutcome::Failed{answer->error().text()}};
    }
    // Reached when the wait gave no answer, or when it gave a file although the last status was
    // neither Complete nor Stopped.
    return StreamsOutcome{
        StreamsOutcome::Failed{i18n::tr("the download of the stream stopped without an answer")}};
}

// Copies the pieces downloader's connections into the engine's row type under their lock, so both
// kinds of stream report in one shape.
std::vector<engine::ConnectionInfo> pieces_rows(pieces::PiecesProgress& progress) {
    std::vector<engine::ConnectionInfo> rows;
    std::lock_guard lock(progress.connections_mutex);
    for (const auto& slot : progress.connections) {
        engine::ConnectionInfo row;
        row.id = slot.number;
        row.bytes = slot.bytes;
        row.speed = slot.speed;
        // Receiving and Closed are the states translated here; a connection in another state keeps
        // the default state of a new row.
        if (slot.state == pieces::ConnectionState::Receiving) row.state = {engine::ConnectionState::Receiving{}};
        if (slot.state == pieces::ConnectionState::Closed) row.state = {engine::ConnectionState::Done{}};
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lists the pieces on this thread, runs their download as a coroutine on the executor and polls
// the shared progress until its future is ready. A list that can't be used returns early, before
// the control is told of a transfer.
StreamEnd pieces_stream(const std::vector<Stream>& streams, std::size_t index, SizeTable& sizes,
                        engine::Runtime& runtime, const engine::DownloadOptions& options,
                        const std::shared_ptr<const FormatRefetch>& refetch, StreamControl& control,
                        const StreamReporter& reporter, const PiecesReader* reader) {
    const Stream& stream = streams[index];
    auto prepared = prepare_stream_pieces(stream, options, runtime);
    if (!prepared) {
        if (const auto* reason = std::get_if<ToolDownloadReason>(&prepared.error())) {
            return StreamsOutcome{StreamsOutcome::LeftToTool{*reason}};
        }
        return StreamsOutcome{StreamsOutcome::Failed{std::get<std::string>(prepared.error())}};
    }
    // Taken now, because the pieces are moved into the request below while their count is still
    // needed for the estimate, the reader and the closing line.
    const std::uint64_t count = prepared->pieces.size();
    // What the list names reaches nothing on this computer or its network
    // unless the list came from there; its fresh lists are fetched so too.
    engine::DownloadOptions pieces_options = options;
    // The rule can only be tightened here: a job that already asks for public peers keeps that
    // even when the list does not require it.
    pieces_options.public_peers_only |= prepared->names_held;
    // The refresher copies the options at this point, after the rule above is set and before they
    // are moved into the request.
    auto refresher = std::make_shared<PiecesRefetch>(runtime, pieces_options, stream.format_id, refetch);
    engine::CancellationToken token;
    auto progress = std::make_shared<pieces::PiecesProgress>();
    control.set_pieces_token(token);
    control.set_busy(true);
    // The job's own limit is the control's limiter, which follows a change
    // while the pieces run: the options' fixed one would hold the old rate.
    pieces_options.speed_limit.reset();
    // The flag beside the file is true without a reader, and the pieces are then joined into that
    // file. With a reader it is false and they stay in their folder.
    pieces::PiecesRequest request{.options = std::move(pieces_options),
                                  .headers = header_map_from_pairs(stream.headers),
                                  .cookie_host = stream.address.host(),
                                  .pieces = std::move(prepared->pieces),
                                  .target = {pieces::PiecesTarget::Stream{stream.file, reader == nullptr}},
                                  .stream_address = stream.address.text()};
    if (reader) reader->start(progress, pieces::pieces_folder_for(stream.file), count);
    // With use_future, an exception from the coroutine is kept in the future and thrown again by
    // task.get() below.
    auto task = asio::co_spawn(runtime.executor(),
                               pieces::download_pieces(std::move(request), control.limiter(), token, progress,
                                                       refresher),
                               asio::use_future);
    const auto pass_lines = [&] {
        for (auto& line : progress->take_log()) {
            reporter.say(i18n::format_named(i18n::tr("Format {format}: {line}"),
                                            {{"format", stream.format_id}, {"line", line}}));
        }
    };
    bool cancel_sent = false;
    for (;;) {
        pass_lines();
        const std::uint64_t received = progress->received.load();
        std::uint64_t finished = 0;
        std::uint64_t finished_bytes = 0;
        {
            // Held for the count alone; the estimate and the reporter's callbacks run without it,
            // so they don't hold up the download.
            std::lock_guard lock(progress->pieces_mutex);
            for (const auto& piece : progress->pieces) {
                // A piece without a known total does not count as finished, however many bytes it
                // has, and stays out of the average.
                if (piece.total && piece.done >= *piece.total) {
                    ++finished;
                    finished_bytes += piece.done;
                }
            }
        }
        const auto estimate = pieces_size_estimate(finished, finished_bytes, count, received, stream.size);
        // The first test keeps an empty list, where 0 equals 0, from being marked as exact.
        const bool all_finished = finished > 0 && finished == count;
        // Rewritten on each pass. An estimate can be missing only when the stream's own size is
        // missing too, so an empty entry really makes the total unknown.
        sizes[index] = estimate ? std::optional(KnownSize{*estimate, all_finished}) : std::nullopt;
        const auto spans = progress->progress_view(estimate.value_or(0));
        report_streams(reporter, streams, sizes, index, received, spans,
                       StreamsProgress{{}, pieces_rows(*progress), std::nullopt, {}});
        if (task.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) break;
        if (!cancel_sent && reporter.cancelled()) {
            cancel_sent = true;
            token.cancel();
        }
        // Waiting on the future instead of sleeping ends the pause as soon as the task is done.
        task.wait_for(stream_poll);
    }
    std::optional<pieces::PiecesOutcome> outcome;
    try {
        outcome = task.get();
    } catch (...) {
        outcome.reset();
    }
    // Lines logged between the last pass of the loop and the task's end would be lost without this
    // call.
    pass_lines();
    // A reader waiting for pieces learns the end here too, once the task
    // has ended however it ended.
    progress->end_saved();
    control.set_pieces_token(std::nullopt);
    control.set_busy(false);
    if (!outcome)
        return StreamsOutcome{
            StreamsOutcome::Failed{i18n::tr("the pieces stopped on an internal error")}};
    if (const auto* done = std::get_if<pieces::PiecesOutcome::Done>(&outcome->kind)) {
        sizes[index] = KnownSize{done->bytes, true};
        if (!reader)
            reporter.say(i18n::format_named(i18n::tr_n(count, "Format {format}: {n} piece joined into {file}",
                                                       "Format {format}: {n} pieces joined into {file}"),
                                            {{"format", stream.format_id}, {"file", stream.file.string()}}));
        return std::nullopt;
    }
    if (std::holds_alternative<pieces::PiecesOutcome::Cancelled>(outcome->kind)) {
        return StreamsOutcome{StreamsOutcome::Cancelled{}};
    }
    // Relies on Failed being the one kind left after the two tests above; for another kind
    // std::get would throw.
    return StreamsOutcome{StreamsOutcome::Failed{std::get<pieces::PiecesOutcome::Failed>(outcome->kind).message}};
}

}  // namespace

// DASH pieces came with the stream's information and are copied without a fetch; an HLS list is
// read from its playlist. Of the listing errors, live and protected streams become a reason to
// leave the stream to yt-dlp, and the rest stay a failure text.
PreparedPieces prepare_stream_pieces(const Stream& stream, const engine::DownloadOptions& options,
                                     engine::Runtime& runtime) {
    if (const auto* dash = std::get_if<DashTransport>(&stream.transport))
        return pieces::ListedPieces{dash->pieces, options.public_peers_only};
    const auto* hls = std::get_if<HlsTransport>(&stream.transport);
    // The download loop sends no HTTP stream here, but a refresh can meet one when the format
    // comes back with another transport.
    if (!hls) return std::unexpected(i18n::tr("not a stream in pieces"));
    auto listed = runtime.block_on(pieces::list_playlist_pieces(stream.address, header_map_from_pairs(stream.headers),
                                                               hls->segment_query, hls->key_query, options));
    if (listed) return std::move(*listed);
    const auto& kind = listed.error().kind;
    if (std::holds_alternative<pieces::PieceListError::Live>(kind)) {
        return std::unexpected(ToolDownloadReason{ToolDownloadReason::Kind::Live});
    }
    if (std::holds_alternative<pieces::PieceListError::Protected>(kind)) {
        return std::unexpected(ToolDownloadReason{ToolDownloadReason::Kind::Protected});
    }
    return std::unexpected(std::get<pieces::PieceListError::Message>(kind).text);
}

// Asks for the format again, turns the object into a stream and lists its pieces as the first
// time. The answer can carry only a text as its error, so a reason to leave the stream to yt-dlp
// is turned into words here.
std::expected<std::vector<pieces::Piece>, std::string> PiecesRefetch::refresh() {
    auto format = (*refetch_)(format_id_);
    if (!format) return std::unexpected(format.error());
    const auto stream = stream_of_format(*format);
    if (!stream) {
        return std::unexpected(
            i18n::format_named(i18n::tr("yt-dlp gave no address for format {format}"), {{"format", format_id_}}));
    }
    auto prepared = prepare_stream_pieces(*stream, options_, runtime_);
    if (prepared) return std::move(prepared->pieces);
    if (const auto* reason = std::get_if<ToolDownloadReason>(&prepared.error())) {
        return std::unexpected(reason->text());
    }
    return std::unexpected(std::get<std::string>(prepared.error()));
}

// Trusts the average of finished pieces more as they grow in number: one or two pieces yield to
// the stream's own size, three or more replace it, and all of them give the exact sum. No finished
// piece and no own size give no estimate.
std::optional<std::uint64_t> pieces_size_estimate(std::uint64_t finished, std::uint64_t finished_bytes,
                                                  std::uint64_t count, std::uint64_t received,
                                                  std::optional<std::uint64_t> own_size) {
    std::optional<std::uint64_t> estimate;
    if (finished > 0 && finished == count) {
        estimate = finished_bytes;
    } else if (finished >= 3) {
        // Dividing first keeps the product small at the cost of the remainder: 1000 bytes in 3 of
        // 10 pieces give 333 * 10 = 3330.
        estimate = finished_bytes / finished * count;
    } else if (finished > 0) {
        estimate = own_size ? *own_size : finished_bytes / finished * count;
    } else {
        estimate = own_size;
    }
    // Received bytes are the floor, so progress can't pass its own total: an estimate of 3330 with
    // 3500 received becomes 3500.
    if (estimate && received > *estimate) estimate = received;
    return estimate;
}

engine::DownloadOptions stream_engine_options(const engine::DownloadOptions& job_options, const Stream& stream,
                                              std::optional<std::uint64_t> limit,
                                              std::shared_ptr<const FormatRefetch> refetch) {
    engine::DownloadOptions options = job_options;
    options.speed_limit = limit;
    const auto* http = std::get_if<HttpTransport>(&stream.transport);
    // Set in both cases, so a value in the job's options never carries over to a stream without a
    // chunk size.
    options.first_bytes = http ? http->chunk_size : std::nullopt;
    // Each call makes a new link, because a link gives out its ready address once; a second
    // download on the same options would begin by running yt-dlp.
    options.link_resolver = std::make_shared<StreamLink>(stream, std::move(refetch));
    const auto agent = std::ranges::find_if(stream.headers, [](const auto& pair) {
        return engine::ascii_lower(pair.first) == "user-agent";
    });
    // Without such a header the agent of the job's options stays in use.
    if (agent != stream.headers.end()) options.set_user_agent(agent->second);
    options.fallback_agent.reset();
    options.reported_size.reset();
    options.reported_type.reset();
    options.name_hint.reset();
    options.browser_final_url.reset();
    options.body.reset();
    options.part_file_hook.reset();
    return options;
}

StreamsOutcome download_streams(const std::vector<Stream>& streams, engine::Runtime& runtime,
                                const engine::DownloadOptions& options, const engine::Url& page,
                                std::shared_ptr<const FormatRefetch> refetch, StreamControl& control,
                                const StreamReporter& reporter, const PiecesReader* reader) {
    // One entry per stream, under the same index as in `streams`; an empty one means the size is
    // not known yet.
    SizeTable sizes(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (reporter.cancelled()) return StreamsOutcome{StreamsOutcome::Cancelled{}};
        const Stream& stream = streams[i];
        std::error_code error;
        // A file without saved state beside it counts as finished by an earlier run and is not
        // fetched again. With saved state the transfer goes on, even if the file exists.
        if (!std::filesystem::exists(engine::state_path(stream.file), error) &&
            std::filesystem::is_regular_file(stream.file, error)) {
            const auto length = std::filesystem::file_size(stream.file, error);
            // When the length can't be read the stream still counts as done, and its size falls
            // back to the one yt-dlp gave.
            sizes[i] = error ? std::nullopt : std::optional(KnownSize{length, true});
            continue;
        }
        std::filesystem::create_directories(stream.file.parent_path(), error);
        // The reader goes only to the stream whose index it names. If that stream is plain HTTP,
        // or was skipped above because its file is there, the reader's `start` is not called.
        const StreamEnd end = std::holds_alternative<HttpTransport>(stream.transport)
                                  ? engine_stream(streams, i, sizes, runtime, options, page, refetch, control, reporter)
                                  : pieces_stream(streams, i, sizes, runtime, options, refetch, control, reporter,
                                                  reader && reader->stream == i ? reader : nullptr);
        // The first stream that does not finish ends the run. Files finished before it are left in
        // place, so a later run can skip them.
        if (end) return *end;
    }
    return StreamsOutcome{StreamsOutcome::Finished{}};
}

}  // namespace harvel::tools
