#pragma once
// The engine's public face: what a caller fills to start a download, the
// shared state the download's task updates, and the progress copy callers
// read. The engine sends no events: callers poll Download::snapshot.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/dns/dns_config.h"
#include "engine/error.h"
#include "engine/hash.h"
#include "engine/http/headers.h"
#include "engine/net/adapter_binding.h"
#include "engine/net/proxy_choice.h"
#include "engine/server/server_info.h"
#include "engine/transfer/limiter.h"
#include "engine/transfer/segment.h"
#include "engine/transfer/segment_planner.h"
#include "engine/transfer/write_line.h"
#include "engine/url.h"

namespace harvel::engine {

class HostTable;
class LinkResolver;
class TaskJoin;

// Where the file goes.
struct Destination {
    // A folder: the file name is chosen from the server's answer.
    struct Folder {
        std::filesystem::path path;
    };
    // A full path used unchanged; another download holding it is an error.
    struct ExactFile {
        std::filesystem::path path;
    };
    // A full path whose name may become a free numbered variant.
    struct NamedFile {
        std::filesystem::path path;
    };
    std::variant<Folder, ExactFile, NamedFile> where;
};

struct DownloadRequest {
    Url url;
    Destination destination;
    HeaderMap headers;  // sent with every request of the download
};

// Per-download settings. Copies share hooks, limiters and proxy scripts.
struct DownloadOptions {
    std::optional<std::uint64_t> speed_limit;    // bytes/s
    std::optional<std::uint64_t> reported_size;  // from the browser
    std::optional<std::uint64_t> first_bytes;    // largest piece one request asks for
    DnsConfig dns;
    std::string user_agent;
    std::optional<std::string> fallback_agent;  // the program's own agent, used after a 403
    std::vector<std::pair<std::string, std::vector<std::string>>> pinned_hosts;
    std::vector<std::vector<std::uint8_t>> extra_roots;  // DER certificates
    std::optional<Url> browser_final_url;
    std::optional<Hash> checksum;
    std::optional<std::string> reported_type;
    std::optional<std::string> name_hint;
    AdapterBinding adapter;
    ProxyChoice proxy;
    std::chrono::milliseconds connect_timeout{30'000};
    std::chrono::milliseconds read_timeout{30'000};
    // FTP: logging in, each command, and the wait for the server's data
    // connection in active mode.
    std::chrono::milliseconds command_timeout{30'000};
    std::chrono::milliseconds retry_delay{1'000};
    std::chrono::milliseconds save_every{2'000};
    std::uint64_t min_split = 12'288;
    std::uint64_t overlap_bytes = 64;
    std::shared_ptr<LinkResolver> link_resolver;
    std::shared_ptr<Limiter> global_limiter;
    std::shared_ptr<HostTable> host_table;
    std::optional<std::vector<std::uint8_t>> body;  // POST body
    std::shared_ptr<const std::function<void(const std::filesystem::path&)>> part_file_hook;
    std::uint32_t connections = 8;
    std::uint32_t retries = 5;
    bool agent_automatic = true;
    bool drop_slow_connections = true;
    bool ignore_modified = false;
    bool server_time = false;
    bool replace_existing = false;
    bool passive_ftp = true;  // FTP data connections opened by us, not by the server
    // A web page's link: every connection is refused whose peer is on this
    // computer or its network, by the address it goes to, whatever name
    // led there. A proxy on the way is the user's own and is let be.
    bool public_peers_only = false;

    // The defaults, with the process's current user agent.
    static DownloadOptions defaults();

    void set_user_agent(std::string agent);
    // True unless the user chose the agent (the old built-in agent counts as
    // not chosen).
    bool agent_is_automatic() const;
    // `connections` clamped to 1..128.
    std::uint32_t connection_count() const;
};

// A download's phase; every value above Finishing means it has ended.
enum class DownloadStatus : std::uint8_t {
    Starting = 0,
    Downloading = 1,
    Verifying = 2,
    Merging = 3,  // tool jobs only
    Finishing = 4,
    Complete = 5,
    Failed = 6,
    Stopped = 7,
};

inline bool has_ended(DownloadStatus status) { return status > DownloadStatus::Finishing; }

struct LogLine {
    std::uint64_t number = 0;  // 1 for the first line; keeps counting past the cap
    std::chrono::system_clock::time_point at;
    std::string text;
};

struct ConnectionState {
    struct Connecting {};
    struct Receiving {};
    struct Retrying {
        DownloadError error;
    };
    struct Done {};
    struct Failed {
        DownloadError error;
    };
    // Not used: the host allows only `n` connections.
    struct Limited {
        std::uint32_t n = 0;
        std::string host;
    };
    std::variant<Connecting, Receiving, Retrying, Done, Failed, Limited> state;

    template <typename State>
    bool is() const {
        return std::holds_alternative<State>(state);
    }
};

struct ConnectionInfo {
    std::uint32_t id = 0;  // from 0; texts count connections from 1
    ConnectionState state{ConnectionState::Connecting{}};
    std::uint64_t bytes = 0;
    std::uint64_t speed = 0;  // bytes/s, 0 when idle

    // Connecting, Receiving and Retrying become Done; Failed and Limited stay.
    void finish();
};

struct ResolverReport {
    std::string service;
    std::optional<float> progress;  // 0..1
};

// What the task keeps under DownloadShared::progress; snapshots copy it.
struct DownloadProgress {
    std::optional<std::uint64_t> size;
    std::optional<double> fraction;
    Url url;
    std::vector<SavedSegment> segments;
    std::vector<ConnectionInfo> connections;
    std::vector<LogLine> log;  // the last 50 lines
    std::optional<std::filesystem::path> path;
    std::optional<std::string> error_text;
    std::optional<ResolverReport> resolver_report;
    std::optional<DownloadError> error;
    std::uint64_t downloaded = 0;
    std::uint8_t resumable = 2;  // 0 no, 1 yes, 2 unknown
    DownloadStatus status = DownloadStatus::Starting;
};

struct DownloadSnapshot : DownloadProgress {
    std::optional<ServerSnapshot> server;
};

// One download's shared state, between the handle, the task and its workers.
// Each mutex is held for one short copy or update, never across a wait, and
// never two at once.
class DownloadShared {
public:
    explicit DownloadShared(Url url);

    // Numbers this process's downloads from 1, so the log's lines of one
    // download can be told from another's.
    const std::uint64_t id;
    std::atomic<std::uint64_t> verified{0};
    std::mutex progress_mutex;
    DownloadProgress progress;
    LockedPlanner planner;  // installed while a segmented transfer runs
    Limiter limiter;
    std::atomic<std::uint64_t> best_speed{0};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> pending{0};

    struct SpeedSample {
        std::optional<std::chrono::steady_clock::time_point> sampled_at;
        std::uint64_t sampled_received = 0;
        std::uint64_t peak = 0;
    };
    std::mutex speed_sample_mutex;
    SpeedSample speed_sample;
    std::mutex disk_slow_mutex;
    std::optional<std::chrono::steady_clock::time_point> disk_slow_at;
    // The workers' write batches, written to the part file in turn.
    WriteLine write_line;

    // Set once, when the download builds its first client.
    void set_server(std::shared_ptr<ServerInfo> server);
    std::shared_ptr<ServerInfo> server() const;

    // The download's log and connection rows. A row named by an id that has
    // none yet is appended first.
    void log_line(std::string text);
    void log_text(std::string_view text) { log_line(std::string(text)); }
    void touch_connection(std::uint32_t id);
    void set_connecting(std::uint32_t id);
    void set_receiving(std::uint32_t id);
    void set_retrying(std::uint32_t id, const DownloadError& error);
    void set_connection_failed(std::uint32_t id, const DownloadError& error);
    void set_limited(std::uint32_t id, std::uint32_t n, std::string host);
    void restart_connection(std::uint32_t id);
    std::uint64_t connection_bytes(std::uint32_t id);
    void add_connection_bytes(std::uint32_t id, std::uint64_t n);
    void set_connection_speed(std::uint32_t id, std::uint64_t bytes,
                              std::chrono::nanoseconds duration);
    void finish_connection(std::uint32_t id);
    void finish_all_connections();
    void set_status(DownloadStatus status);
    void set_resolver_report(std::optional<ResolverReport> report);

private:
    ConnectionInfo& row(std::uint32_t id);  // progress_mutex held

    mutable std::mutex server_mutex_;
    std::shared_ptr<ServerInfo> server_;
};

// The callback handed to a link resolver: logs its message and shows its
// name and progress. Without a shared state the message is dropped.
std::function<void(std::string, std::optional<float>)> resolver_report_sink(
    std::shared_ptr<DownloadShared> shared, std::string resolver_name);

// What a finished download task gives: the final path and size, or why not.
struct Finished {
    std::filesystem::path path;
    std::uint64_t size = 0;
};
using TaskResult = std::expected<Finished, DownloadError>;

// What a caller keeps of a running download.
struct DownloadHandle {
    std::shared_ptr<DownloadShared> shared;
    CancellationToken cancel;
    std::shared_ptr<TaskJoin> task;  // yields the task's result once it has ended
};

namespace Download {
// A consistent-enough copy of the progress, the planner's segments and the
// server summary (see download.cpp for the order of locks).
DownloadSnapshot snapshot(const DownloadHandle& handle);
void set_speed_limit(const DownloadHandle& handle, std::optional<std::uint64_t> rate);
bool has_speed_limit(const DownloadHandle& handle);
void cancel(const DownloadHandle& handle);
}  // namespace Download

}  // namespace harvel::engine
