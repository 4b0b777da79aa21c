// The pacing: 1/16 of the file (1 to 64 MiB) or 30 s between saves, and a
// save only when it fits in the time left before the write headroom fills.

#include "engine/transfer/state_writer.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/async/blocking_pool.h"
#include "engine/download.h"
#include "engine/request/download_context.h"
#include "engine/state/address_text.h"
#include "engine/transfer/part_file.h"

namespace harvel::engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t headroom_total = 268'435'456;    // the download's memory bound, 256 MiB
constexpr std::uint64_t threshold_floor = 1'048'576;     // 1 MiB
constexpr std::uint64_t threshold_ceiling = 67'108'864;  // 64 MiB
// Past this a save goes out whatever the amount, so a slow download still
// records its progress now and then.
constexpr auto quiet_limit = std::chrono::seconds(30);

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

std::uint64_t bytes_done(const std::vector<SavedSegment>& segments) {
    std::uint64_t done = 0;
    for (const SavedSegment& segment : segments) done += segment.cursor - segment.start;
    return done;
}

// What the sidecar should say now besides the segments.
struct LiveValues {
    std::vector<SavedSegment> segments;
    Validators validators;
    std::string final_url;
    bool final_get = false;
};

LiveValues read_live(DownloadContext& context) {
    LiveValues live;
    live.segments = context.shared->planner.saved_segments();
    {
        std::lock_guard lock(context.validators_mutex);
        live.validators = context.validators;
    }
    {
        std::lock_guard lock(context.current_request_mutex);
        live.final_url = context.current_request.final_url.text();
        live.final_get = context.options.body.has_value() && !context.current_request.body;
    }
    return live;
}

// The sidecar keeps addresses without their password, so both sides are
// compared in that form.
bool differs(const LiveValues& live, const ResumeState& state) {
    return live.validators != state.validators ||
           address_without_password(live.final_url) != address_without_password(state.final_url) ||
           live.final_get != state.final_get;
}

void take_live_values(ResumeState& state, const LiveValues& live) {
    state.validators = live.validators;
    state.final_url = live.final_url;
    state.final_get = live.final_get;
}

bool sidecar_exists(const std::filesystem::path& sidecar) {
    std::error_code error;
    return std::filesystem::exists(sidecar, error);
}

template <typename Job>
auto run_save(Job job) -> asio::awaitable<std::invoke_result_t<Job&>> {
    try {
        co_return co_await run_blocking(std::move(job));
    } catch (...) {
        std::throw_with_nested(std::runtime_error("state writer panicked"));
    }
}

std::shared_ptr<PartFile> require_part_file(const DownloadContext& context) {
    if (!context.part_file) throw std::logic_error("part file exists while the state writer runs");
    return context.part_file;
}

asio::awaitable<std::expected<void, DownloadError>> save_record(ResumeState copy,
                                                                std::filesystem::path sidecar) {
    auto job = [copy = std::move(copy), sidecar = std::move(sidecar)] {
        return copy.save(sidecar);
    };
    auto saved = co_await run_save(std::move(job));
    if (!saved) co_return std::unexpected(DownloadError::from_io(saved.error()));
    co_return std::expected<void, DownloadError>();
}

// The part file is flushed before the sidecar is written; the record and
// the pacing change only when both succeeded.
// Awaited at once by write_state, so its arguments outlive it.
asio::awaitable<std::expected<void, DownloadError>> save_segments(
    const std::filesystem::path& sidecar, DownloadContext& context, LiveValues& live,
    ResumeState& state, SavePacing& pacing, bool forced) {
    std::shared_ptr<PartFile> file = require_part_file(context);
    ResumeState copy = state;
    take_live_values(copy, live);
    const std::uint64_t done = bytes_done(live.segments);
    const auto started = Clock::now();
    auto job = [copy = std::move(copy), sidecar, segments = std::move(live.segments),
                file = std::move(file)]() mutable -> std::expected<ResumeState, i18n::IoError> {
        auto result = copy.save_segments(sidecar, std::move(segments), file->fd());
        if (!result) return std::unexpected(std::move(result.error()));
        return std::move(copy);
    };
    auto saved = co_await run_save(std::move(job));
    if (!saved) co_return std::unexpected(DownloadError::from_io(saved.error()));
    state = std::move(*saved);
    const auto now = Clock::now();
    const std::uint64_t delta = done > pacing.saved_done ? done - pacing.saved_done : 0;
    pacing = SavePacing{done, delta, now, forced ? Clock::duration::zero() : now - started};
    co_return std::expected<void, DownloadError>();
}

}  // namespace

SavePacing SavePacing::starting_now() {
    SavePacing pacing;
    pacing.last_saved_at = Clock::now();
    return pacing;
}

std::uint64_t write_headroom(const DownloadShared& shared) {
    const std::uint64_t pending = shared.pending.load();
    return pending >= headroom_total ? 0 : headroom_total - pending;
}

bool should_save(const SavePacing& pacing, std::uint64_t done, std::uint64_t size,
                 Clock::duration since_last_save, std::uint64_t write_headroom) {
    const std::uint64_t fresh = done > pacing.saved_done ? done - pacing.saved_done : 0;
    const std::uint64_t threshold = std::clamp(size / 16, threshold_floor, threshold_ceiling);
    if (since_last_save < quiet_limit && fresh < threshold) return false;

    double expected = seconds(pacing.last_took);
    if (pacing.last_delta != 0)
        expected = expected * static_cast<double>(fresh) / static_cast<double>(pacing.last_delta);
    // The save may take at most three quarters of the time the download, at
    // its rate since the last save, needs to fill the headroom.
    const double budget = static_cast<double>(write_headroom) * seconds(since_last_save) /
                          static_cast<double>(std::max<std::uint64_t>(fresh, 1)) * 0.75;
    return budget >= expected;
}

asio::awaitable<std::expected<void, DownloadError>> write_state(
    const std::filesystem::path& sidecar, DownloadContext& context, ResumeState& state,
    SavePacing& pacing, bool forced) {
    LiveValues live = read_live(context);
    const bool changed = differs(live, state);
    const std::uint64_t done = bytes_done(live.segments);
    const bool save =
        forced || should_save(pacing, done, context.size, Clock::now() - pacing.last_saved_at,
                              write_headroom(*context.shared));
    if (save) {
        if (!changed && live.segments == state.segments && sidecar_exists(sidecar)) {
            pacing = SavePacing{done, 0, Clock::now(), Clock::duration::zero()};
            co_return std::expected<void, DownloadError>();
        }
        co_return co_await save_segments(sidecar, context, live, state, pacing, forced);
    }
    if (!changed) co_return std::expected<void, DownloadError>();
    // A failed record save keeps the new values in the caller's record; they
    // reach the file with a later save.
    take_live_values(state, live);
    co_return co_await save_record(state, sidecar);
}

}  // namespace harvel::engine
