#include "app/media/lookups/lookup_job.h"

#include <asio/co_spawn.hpp>
#include <cstdlib>
#include <exception>
#include <future>
#include <stdexcept>
#include <utility>

#include "engine/async/runtime.h"
#include "logging/logger.h"
#include "model/network/shared_network.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_child.h"

namespace harvel::app::media {
namespace {

std::shared_ptr<spdlog::logger> lookups_log() { return logging::logger("harvel::launch"); }

// After a yt-dlp failure the thread waits this long at most for the
// manifest read, which gives up at its own limit well before.
constexpr std::chrono::seconds manifest_wait = tools::manifest::probe_limit + std::chrono::seconds(10);

// Ends the look-up whatever way its body ended.
class LookupEndGuard {
public:
    LookupEndGuard(std::shared_ptr<SharedLookupState> state, std::shared_ptr<tools::SharedLookup> info)
        : state_(std::move(state)), info_(std::move(info)) {}
    LookupEndGuard(const LookupEndGuard&) = delete;
    LookupEndGuard& operator=(const LookupEndGuard&) = delete;
    ~LookupEndGuard() {
        state_->settle(LookupError{stopped_without_reason()});
        // A slot that got its JSON keeps it; one still waiting is let go.
        info_->abandon();
    }

private:
    std::shared_ptr<SharedLookupState> state_;
    std::shared_ptr<tools::SharedLookup> info_;
};

// The manifest read on the runtime; the future is ready when it ended
// (also when the runtime drops it unrun).
std::shared_future<void> start_manifest_read(engine::Runtime& runtime, const LookupJob& job) {
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> ended = done->get_future().share();
    asio::co_spawn(runtime.executor(),
                   page_manifest_job(job.page, job.context, model::net_config_snapshot(), job.state, job.ffmpeg),
                   [done](const std::exception_ptr&, bool) { done->set_value(); });
    return ended;
}

void look_up_in_thread(const LookupJob& job, engine::Runtime& runtime, const YtdlpStep& step) {
    const std::shared_future<void> manifest = start_manifest_read(runtime, job);
    // A playlist given directly that the program reads itself needs no
    // yt-dlp: its job reads it again and fetches it without yt-dlp too.
    if (tools::manifest::manifest_address(job.page)) {
        manifest.wait_for(manifest_wait);
        if (!job.state->read([](const LookupValue& value) { return std::holds_alternative<LookupRunning>(value); }))
            return;
    }
    BrowserLookupOutcome outcome = step(job, runtime);
    if (auto* found = std::get_if<FoundVideoInfo>(&outcome)) {
        job.info->finish(found->info_json, false);
    } else {
        job.info->abandon();
    }
    // A manifest that yields a video wins over yt-dlp's failure.
    if (std::holds_alternative<LookupFailed>(outcome)) manifest.wait_for(manifest_wait);
    job.state->settle(look_up_outcome(std::move(outcome), job.ffmpeg));
}

}  // namespace

std::string stopped_without_reason() {
    return tools::ProcError{tools::ProcError::Failed{"yt-dlp", std::string(tools::no_reason_message)}}.text();
}

BrowserLookupOutcome ytdlp_step(const LookupJob& job, engine::Runtime& runtime) {
    if (std::getenv("QRV_TEST_VIDEO_LOOKUP_THROW")) throw std::runtime_error("the look-up was told to fail");
    return run_lookup(job.ytdlp, job.page, job.context, runtime);
}

void run_lookup_job(LookupJob job, engine::Runtime& runtime, const YtdlpStep& step) {
    const RunningHold running = std::move(job.running);
    const LookupEndGuard guard(job.state, job.info);
    try {
        look_up_in_thread(job, runtime, step);
    } catch (const std::exception& error) {
        lookups_log()->error("{}: the look-up stopped: {}", lookup_thread_name, error.what());
    } catch (...) {
        lookups_log()->error("{}: the look-up stopped", lookup_thread_name);
    }
}

bool start_lookup_job(LookupJob job, std::shared_ptr<engine::Runtime> runtime, YtdlpStep step,
                      const launch::ThreadStart& start, std::string& why) {
    auto started = start(std::string(lookup_thread_name),
                         [job = std::move(job), runtime = std::move(runtime), step = std::move(step)]() mutable {
                             run_lookup_job(std::move(job), *runtime, step);
                         });
    if (started) return true;
    lookups_log()->warn("{}: no thread to run it on: {}", lookup_thread_name, started.error());
    why = started.error();
    return false;
}

}  // namespace harvel::app::media
