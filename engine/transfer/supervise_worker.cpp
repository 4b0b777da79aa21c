// One connection's loop over the planner's work, with its retry rules.
#include <algorithm>
#include <string>

#include "engine/async/cancellable_waits.h"
#include "engine/http/retry_rules.h"
#include "engine/transfer/address_refresh.h"
#include "engine/transfer/engine_log.h"
#include "engine/transfer/segment_worker.h"
#include "engine/transfer/speed_checks.h"
#include "engine/transfer/worker_pool.h"
#include "engine/web/host_table.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::engine {
namespace {

// Drives one connection: the loop asks the planner for a range, job_for turns it into a job,
// segment_worker runs it, and after_failure turns an error into a Verdict. Supervision carries
// what must outlast a single job: the failures in a row, the byte count they are measured against
// and the generation of the request last used. A failed job's row is released before its error is
// judged, because the rules read the planner's owned counts to learn whether other connections
// still have work.
struct Supervision {
    std::shared_ptr<DownloadContext> context;
    WorkerId worker = 0;
    std::uint32_t failures = 0;
    std::uint64_t progress_mark = 0;
    std::uint64_t generation = 0;  // of the request the last job used

    // Ids start at 0 and the numbers shown to the user at 1, so worker 0 is connection 1.
    std::uint32_t number() const { return worker + 1; }
    DownloadShared& shared() const { return *context->shared; }
    LockedPlanner& planner() const { return context->shared->planner; }
};

std::string label(const Supervision& s) { return connection_label(s.shared().id, s.worker); }

std::string owner_text(std::optional<WorkerId> owner) {
    return owner ? "connection " + std::to_string(*owner + 1) : std::string("no connection");
}

// Where a connection's work came from, when another connection's row gave it.
void log_assignment(const Supervision& s, const Assignment& assignment) {
    if (!engine_debug_on()) return;
    if (assignment.taken_from) {
        engine_log()->debug("{}: took over [{}, {}) from {}, which had received nothing of it",
                            label(s), assignment.from, assignment.end,
                            owner_text(assignment.taken_from));
    } else if (const auto& split = assignment.split) {
        // `received` is a file position, hence the subtractions. For a row starting at 0 with
        // received 400 and an assignment of [700, 1000), the line says 400 bytes received, 300
        // left, takes [700, 1000).
        engine_log()->debug(
            "{}: split the row [{}, {}) of {} at {} bytes received, {} bytes left to it; "
            "takes [{}, {})",
            label(s), split->start, split->end, owner_text(split->owner),
            split->received - split->start, assignment.from - split->received, assignment.from,
            assignment.end);
    }
}

// What the loop does after a failed job.
enum class Next : std::uint8_t { Again, Done, Fail };

// `error` is set exactly when `next` is Fail; supervise_worker dereferences it on that condition
// alone.
struct Verdict {
    Next next;
    std::optional<DownloadError> error;
};

// A connection limit learned from this refusal ends the connection quietly
// when the others already reach it.
bool stopped_by_limit(Supervision& s, const DownloadError& error, bool others_owned) {
    const auto& table = s.context->options.host_table;
    // With no other owner this connection must not end quietly, since nobody would be left to
    // fetch the rest; the error then takes the ordinary path.
    if (!error.suggests_connection_limit() || !others_owned || !table) return false;
    const std::string host = current_request_copy(*s.context).final_url.host();
    const auto active = static_cast<std::uint32_t>(s.planner().active_count());
    const HostTable::Refusal refusal = table->record_refusal(host, active);
    // This worker's row is already released, so the count covers the others. With a limit of 4,
    // three other owners let this connection go on and four end it. The refusal stays recorded
    // either way.
    if (!refusal.limit_in_force || s.planner().owned_count() < refusal.limit) return false;
    s.shared().log_line(i18n::format_named(
        i18n::tr("Connection {n}: {host} allows {limit} connection(s) (learned)"),
        {{"n", i18n::format_integer(s.number())},
         {"host", host},
         {"limit", i18n::format_integer(refusal.limit)}}));
    s.shared().set_limited(s.worker, refusal.limit, host);
    return true;
}

// Where an address can be refreshed, an HTTP status is reported as an expired link, in the row as
// well as in the result. The pool hears of the error only when no other connection owns work;
// otherwise this one just ends and its row keeps the error.
Verdict permanent_failure(Supervision& s, DownloadError error, bool others_owned) {
    if (error.is<DownloadError::HttpStatus>() && s.context->refresh_address)
        error = DownloadError::LinkExpired{};
    s.shared().set_connection_failed(s.worker, error);
    if (others_owned) return {Next::Done, std::nullopt};
    return {Next::Fail, std::move(error)};
}

// Counts the failure, then either waits for the next attempt or gives up.
asio::awaitable<Verdict> transient_failure(Supervision& s, DownloadError error) {
    const std::uint64_t written = s.shared().connection_bytes(s.worker);
    // Bytes gained since the last failure start the count again. From a mark of 0, a failure at
    // 500 bytes counts 1, a second one still at 500 counts 2, and one at 900 counts 1 again.
    s.failures = written > s.progress_mark ? 1 : s.failures + 1;
    s.progress_mark = written;
    // With `retries` at 3, failures 1 to 3 lead to another attempt and the fourth in a row gives
    // up.
    if (s.failures > s.context->options.retries) {
        s.shared().set_connection_failed(s.worker, error);
        if (s.planner().owned_count() == 0) co_return Verdict{Next::Fail, std::move(error)};
        co_return Verdict{Next::Done, std::nullopt};
    }
    s.shared().log_line(
        i18n::format_named(i18n::tr("Connection {n}: {error}; retrying"),
                           {{"n", i18n::format_integer(s.number())}, {"error", error.text()}}));
    s.shared().set_retrying(s.worker, error);
    const auto wait = retry_wait(s.context->options, s.failures, error);
    if (engine_debug_on()) {
        const auto waiting_ms =
            wait ? std::chrono::duration_cast<std::chrono::milliseconds>(*wait).count() : 0;
        engine_log()->debug("{}: retry {} of {} after \"{}\", waiting {} ms", label(s), s.failures,
                            s.context->options.retries, error.text(), waiting_ms);
    }
    // Without a wait the next attempt starts at once.
    if (wait) {
        const bool slept = co_await cancellable_sleep(*wait, s.context->cancel);
        // Cancelled is fatal for the pool, so a cancel during the sleep is not taken for one more
        // failed attempt.
        if (!slept) co_return Verdict{Next::Fail, DownloadError(DownloadError::Cancelled{})};
    }
    co_return Verdict{Next::Again, std::nullopt};
}

asio::awaitable<Verdict> after_failure(Supervision& s, DownloadError error) {
    // A slow connection is replaced, not punished: the failure count stays as it is and there is
    // no wait before the planner is asked again.
    if (error.is<DownloadError::TooSlow>()) {
        s.shared().log_line(
            i18n::format_named(i18n::tr("Connection {n}: {error}"),
                               {{"n", i18n::format_integer(s.number())}, {"error", error.text()}}));
        engine_log()->debug("{}: reconnects for the rest of its row", label(s));
        co_return Verdict{Next::Again, std::nullopt};
    }
    // Fatal errors leave first, so they neither teach the host table a limit nor start an address
    // refresh.
    if (is_fatal(error)) co_return Verdict{Next::Fail, std::move(error)};
    const bool others_owned = s.planner().segment_counts().owned != 0;
    if (stopped_by_limit(s, error, others_owned)) co_return Verdict{Next::Done, std::nullopt};
    if (error.is_permanent()) {
        if (!error.is<DownloadError::LinkExpired>()) {
            // Passes the generation of the request the failed job used, which need not be the
            // current one any more. An error that is already LinkExpired skips this step.
            const bool refreshed = co_await refresh_address(*s.context, s.generation);
            if (refreshed) {
                s.shared().set_connecting(s.worker);
                co_return Verdict{Next::Again, std::nullopt};
            }
        }
        co_return permanent_failure(s, std::move(error), others_owned);
    }
    Verdict verdict = co_await transient_failure(s, std::move(error));
    co_return verdict;
}

// The job for an assignment, or the error that stands in for one.
std::expected<WorkerJob, DownloadError> job_for(Supervision& s, const Assignment& assignment,
                                                std::unique_ptr<ResponseBody>& held_answer) {
    WorkerJob job;
    job.context = s.context;
    job.request = current_request_shared(*s.context);
    // Noted before any return below, so that after_failure sees the generation belonging to this
    // attempt even when no job comes out of it.
    s.generation = job.request->generation;
    job.worker = s.worker;
    // Moving the answer out empties the caller's pointer, so it serves one attempt at most; later
    // rounds make a request of their own. The answer's body begins at byte 0, so an assignment
    // starting elsewhere drops it and reports BadRange.
    if (held_answer) {
        std::unique_ptr<ResponseBody> answer = std::move(held_answer);
        if (assignment.from != 0)
            return std::unexpected(
                DownloadError::BadRange{"probe segment no longer starts at 0"});
        job.answer = std::move(answer);
        job.from = 0;
        job.end = request_end(*s.context, s.worker, 0).value_or(assignment.end);
        job.may_extend = true;
        return job;
    }
    job.from = assignment.from;
    job.end = request_end(*s.context, s.worker, assignment.from).value_or(assignment.end);
    // The overlap cannot reach back further than the assignment's offset: an offset of 100 with
    // overlap_bytes of 4096 gives 100, and an offset of 0 gives none.
    job.overlap = std::min(assignment.offset, s.context->options.overlap_bytes);
    return job;
}

}  // namespace

asio::awaitable<PoolResult> supervise_worker(std::shared_ptr<DownloadContext> context,
                                             WorkerId worker,
                                             std::unique_ptr<ResponseBody> held_answer) {
    Supervision s{std::move(context), worker};
    std::optional<std::uint64_t> continue_at;
    for (;;) {
        if (s.context->cancel.is_cancelled())
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
        const std::optional<Assignment> assignment = s.planner().assign_next(worker, continue_at);
        // Having no work left is a normal end for this connection; whether the whole file is
        // written is for the pool to decide.
        if (!assignment) {
            s.shared().finish_connection(worker);
            co_return PoolResult{};
        }
        s.shared().restart_connection(worker);
        log_assignment(s, *assignment);
        // A connection holding an answer may go on, as it needs no ranged request. Any other gives
        // back the row it was just assigned, then ends quietly if the first worker still owns
        // work, or reports NoRanges if not.
        if (!held_answer && s.context->range_support.load() == RangeSupport::Refused) {
            s.planner().release_segment(worker);
            if (s.planner().first_worker_owns()) {
                s.shared().finish_connection(worker);
                co_return PoolResult{};
            }
            co_return std::unexpected(DownloadError(DownloadError::NoRanges{}));
        }
        std::expected<WorkerJob, DownloadError> job = job_for(s, *assignment, held_answer);
        // An error from job_for becomes the outcome, so it passes through the same release and
        // retry rules as a failed transfer.
        WorkerOutcome outcome = job ? WorkerOutcome() : std::unexpected(job.error());
        if (job) {
            WorkerJob ready = std::move(*job);
            outcome = co_await segment_worker(std::move(ready));
        }
        if (outcome) {
            // A job that names a place to continue at counts as progress and keeps its row:
            // releasing it here would let another connection take it before assign_next is asked
            // again.
            if (outcome->continue_at) {
                s.failures = 0;
                continue_at = outcome->continue_at;
            } else {
                s.planner().release_segment(worker);
            }
            continue;
        }
        // Must come before after_failure, which may sleep before a retry: the row is free for
        // others meanwhile, and the owned counts no longer include this worker.
        s.planner().release_segment(worker);
        if (outcome.error().is<DownloadError::NoRanges>()) {
            // When the planner can leave the work to the first worker, this connection ends
            // without an error. Otherwise NoRanges goes to the pool, which stops the download.
            if (!s.planner().collapse_for_first_worker()) co_return std::unexpected(outcome.error());
            s.shared().finish_connection(worker);
            co_return PoolResult{};
        }
        Verdict verdict = co_await after_failure(s, std::move(outcome.error()));
        if (verdict.next == Next::Done) co_return PoolResult{};
        if (verdict.next == Next::Fail) co_return std::unexpected(std::move(*verdict.error));
    }
}

}  // namespace harvel::engine
