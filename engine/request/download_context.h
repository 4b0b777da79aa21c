#pragma once
// The record one running transfer shares among its task, its connection
// workers, its saver and its state writer. Built once when a segmented
// transfer starts; callers outside the engine never see it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/async/async_mutex.h"
#include "engine/async/cancellation.h"
#include "engine/async/job_clock.h"
#include "engine/async/wake_notification.h"
#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/http/redirect_headers.h"
#include "engine/request/plain_client.h"
#include "engine/state/validators.h"
#include "engine/url.h"

namespace harvel::engine {

class HttpClient;
struct BrowserClient;
struct FtpTarget;
class PartFile;

// The addresses a redirect turned into GET requests (a download with a body
// sends none to them). Shared by the download's clients under one lock.
class GetSet {
public:
    bool contains(const Url& url) const;
    void insert(const Url& url);
    void erase(const Url& url);

private:
    mutable std::mutex mutex_;
    std::set<std::string> addresses_;
};

// What later connections of the transfer send; an address refresh replaces
// it and raises the generation.
struct CurrentRequest {
    Url final_url;
    HeaderMap headers;
    std::optional<std::vector<std::uint8_t>> body;
    std::uint64_t generation = 0;
};

enum class RangeSupport : std::uint8_t { Unknown = 0, Confirmed = 1, Refused = 2 };

struct DownloadContext {
    DownloadContext(const asio::any_io_executor& executor, CurrentRequest first_request)
        : refresh_lock(executor), current_request(std::move(first_request)) {}

    DownloadOptions options;
    // Every later plain request goes through it, so each answer reaches the
    // download's server record; none for an FTP download.
    std::optional<PlainClient> plain_client;
    std::shared_ptr<BrowserClient> browser_client;  // when the site asked for a browser
    std::shared_ptr<FtpTarget> ftp_target;           // FTP downloads only
    std::shared_ptr<DownloadShared> shared;
    std::shared_ptr<PartFile> part_file;
    std::uint64_t size = 0;
    std::shared_ptr<GetSet> get_set;
    CancellationToken cancel;  // the pool also cancels it alone when it ends
    // What the connections' jobs keep their time and speed checks by.
    std::shared_ptr<JobClock> clock = steady_job_clock();
    std::optional<ConnectionTarget> refresh_address;

    AsyncMutex refresh_lock;
    std::optional<std::chrono::steady_clock::time_point> last_refresh;  // under refresh_lock

    std::mutex current_request_mutex;
    CurrentRequest current_request;
    // The copy the connections' jobs share, made again once the request
    // above changed (under current_request_mutex).
    std::shared_ptr<const CurrentRequest> shared_request;

    std::mutex validators_mutex;
    Validators validators;
    // The Last-Modified every ranged answer must repeat when no validator
    // is kept for its host: the kept one, or the first answer's when that
    // had no Date to tell a real time from one made up per answer. Under
    // validators_mutex.
    std::optional<std::string> answer_modified;
    // The codings (content_coding()) the bytes in the part file came in, as
    // the first answer (or the sidecar) says: a piece in others would not
    // fit beside them.
    std::string content_coding;

    WakeNotification range_wake;  // a worker saw a 206
    std::atomic<RangeSupport> range_support{RangeSupport::Unknown};
    bool ranges_announced = false;
    bool single = false;  // repeat a body on one connection until ranges are proven
    bool page_flag = false;
    bool web_page_check = false;
};

// The first verdict on range support stands; it also sets the download's
// `resumable`.
void record_range_support(DownloadContext& context, RangeSupport verdict);

CurrentRequest current_request_copy(DownloadContext& context);
// The same, one copy shared by every job that starts while it holds: a
// connection keeps no request of its own.
std::shared_ptr<const CurrentRequest> current_request_shared(DownloadContext& context);

}  // namespace harvel::engine
