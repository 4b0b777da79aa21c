// The reports a running download writes into its shared state: the log, the
// connection rows and the link resolver's report. Each is one short change
// under the progress lock.

#include <limits>

#include "engine/download.h"

namespace harvel::engine {

namespace {

// The log keeps at most this many lines; log_line drops the oldest to make room.
constexpr std::size_t log_cap = 50;

}  // namespace

// Only the three live states become Done. A connection that is Failed or Limited keeps that state,
// so the reason still shows after the download ends, but its speed drops to 0 like the others.
void ConnectionInfo::finish() {
    if (state.is<ConnectionState::Connecting>() || state.is<ConnectionState::Receiving>() ||
        state.is<ConnectionState::Retrying>())
        state.state = ConnectionState::Done{};
    speed = 0;
}

// Finds a row by a linear scan or adds one, so an id needs no registering first. The caller must
// hold progress_mutex and use the reference only while holding it, since another thread may add a
// row.
ConnectionInfo& DownloadShared::row(std::uint32_t id) {
    auto& rows = progress.connections;
    for (auto& info : rows)
        if (info.id == id) return info;
    rows.push_back(ConnectionInfo{id});
    return rows.back();
}

void DownloadShared::log_line(std::string text) {
    // Read before waiting for the lock, so the time is when the line was reported.
    const auto now = std::chrono::system_clock::now();
    std::lock_guard lock(progress_mutex);
    auto& log = progress.log;
    const std::uint64_t number = log.empty() ? 1 : log.back().number + 1;
    if (log.size() >= log_cap) log.erase(log.begin());
    log.push_back(LogLine{number, now, std::move(text)});
}

void DownloadShared::touch_connection(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    row(id);
}

void DownloadShared::set_connecting(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    row(id).state.state = ConnectionState::Connecting{};
}

void DownloadShared::set_receiving(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    row(id).state.state = ConnectionState::Receiving{};
}

void DownloadShared::set_retrying(std::uint32_t id, const DownloadError& error) {
    std::lock_guard lock(progress_mutex);
    row(id).state.state = ConnectionState::Retrying{error};
}

void DownloadShared::set_connection_failed(std::uint32_t id, const DownloadError& error) {
    std::lock_guard lock(progress_mutex);
    row(id).state.state = ConnectionState::Failed{error};
}

void DownloadShared::set_limited(std::uint32_t id, std::uint32_t n, std::string host) {
    std::lock_guard lock(progress_mutex);
    row(id).state.state = ConnectionState::Limited{n, std::move(host)};
}

// The byte count is left alone: only the state and the speed start over.
void DownloadShared::restart_connection(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    auto& info = row(id);
    info.state.state = ConnectionState::Connecting{};
    info.speed = 0;
}

// Not a pure read: asking about an unknown id adds its row.
std::uint64_t DownloadShared::connection_bytes(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    return row(id).bytes;
}

void DownloadShared::add_connection_bytes(std::uint32_t id, std::uint64_t n) {
    std::lock_guard lock(progress_mutex);
    row(id).bytes += n;
}

// Bytes over a time become bytes per second: 3,000,000 bytes in 1.5 s give 2,000,000. A zero or
// negative duration skips the division and reports the largest value.
void DownloadShared::set_connection_speed(std::uint32_t id, std::uint64_t bytes,
                                          std::chrono::nanoseconds duration) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t speed = most;
    if (duration.count() > 0) {
        // Worked out before the lock is taken, to hold it only for the store.
        const double per_second =
            static_cast<double>(bytes) / std::chrono::duration<double>(duration).count();
        // Saturate: the double can exceed what a u64 holds.
        speed = per_second >= static_cast<double>(most) ? most
                                                        : static_cast<std::uint64_t>(per_second);
    }
    std::lock_guard lock(progress_mutex);
    row(id).speed = speed;
}

void DownloadShared::finish_connection(std::uint32_t id) {
    std::lock_guard lock(progress_mutex);
    row(id).finish();
}

// Calls finish on the rows directly, under one lock, because finish_connection would take the lock
// again for each.
void DownloadShared::finish_all_connections() {
    std::lock_guard lock(progress_mutex);
    for (auto& info : progress.connections) info.finish();
}

void DownloadShared::set_status(DownloadStatus status) {
    std::lock_guard lock(progress_mutex);
    progress.status = status;
}

// An empty report clears the one shown.
void DownloadShared::set_resolver_report(std::optional<ResolverReport> report) {
    std::lock_guard lock(progress_mutex);
    progress.resolver_report = std::move(report);
}

// The returned callback shares ownership of the state, so it may be called after the download's
// other holders are gone. With a null state it does nothing.
std::function<void(std::string, std::optional<float>)> resolver_report_sink(
    std::shared_ptr<DownloadShared> shared, std::string resolver_name) {
    return [shared = std::move(shared), name = std::move(resolver_name)](
               std::string message, std::optional<float> progress) {
        if (!shared) return;
        // Two separate locks, so a reader may see the new log line with the previous report. The
        // name is copied each time because the callback can run again.
        shared->log_line(std::move(message));
        shared->set_resolver_report(ResolverReport{name, progress});
    };
}

}  // namespace harvel::engine
