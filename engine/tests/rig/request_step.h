#pragma once
// Shared by the request step tests: a client configured as a download's
// (Drive-to-Drive redirects handed back), Drive host names pinned to the
// loopback test server, and a runner that puts each task on its own strand
// as a download's is.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <future>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/http/transfer_thread.h"
#include "engine/tests/rig/http.h"
#include "engine/web/gdrive_hosts.h"
#include "testing/http_server.h"

namespace harvel::engine::test {

// A download's client leaves a redirect from one Drive host to another on
// the same port to the request step, which carries the cookies such a hop
// needs.
inline RedirectAction stop_between_drive_hosts(const RedirectStep& step) {
    const Url& last = step.visited.back();
    if (last.host() != step.next.host() && same_port(last, step.next))
        return RedirectAction::stop();
    return RedirectAction::follow();
}

inline std::shared_ptr<FixedResolver> step_names() {
    const std::vector<std::string> loopback{"127.0.0.1"};
    return std::make_shared<FixedResolver>(std::map<std::string, std::vector<std::string>>{
        {"localhost", loopback},
        {"files.test", loopback},
        {"drive.google.com", loopback},
        {"docs.google.com", loopback},
        {"drive.usercontent.google.com", loopback},
    });
}

// A body the step must not read stalls the server; the short read time-out
// then turns such a read into a Network error instead of a hang.
inline HttpClient step_client() {
    ClientSettings settings = settings_with(step_names());
    settings.redirect_policy = stop_between_drive_hosts;
    settings.read_timeout = std::chrono::seconds(5);
    return make_client(std::move(settings));
}

template <typename T>
std::future<T> spawn_on_strand(Runtime& runtime, asio::awaitable<T> task) {
    return runtime.spawn(std::move(task));
}

template <typename T>
T run_on_strand(Runtime& runtime, asio::awaitable<T> task) {
    return runtime.run(std::move(task));
}

// A dropped client closes its pool through a command on the transfer thread,
// and a dropped body ends its transfer the same way; commands still queued
// when the process ends never run, and LeakSanitizer then reports curl's
// handles. Call once every client of the test is gone: two rounds, since a
// transfer ended by the first may let go of the last hold on its client.
inline void settle_transfer_thread() {
    for (TransferThread* thread : {&TransferThread::instance(), &TransferThread::ftp_instance()}) {
        for (int round = 0; round < 2; ++round) {
            std::promise<void> done;
            auto ran = done.get_future();
            thread->post([&done] { done.set_value(); });
            ran.wait();
        }
    }
}

// The runtime and client of one test. Going, it lets the transfer thread
// finish with the test's transfers while the runtime can still take the
// wake-ups they post, then stops the runtime (every coroutine frame, and the
// client copies they hold, gone) and lets the transfer thread run what the
// frames and the client left behind.
struct StepRig {
    std::optional<Runtime> runtime{std::in_place};
    std::optional<HttpClient> client{step_client()};

    StepRig() = default;
    StepRig(const StepRig&) = delete;
    StepRig& operator=(const StepRig&) = delete;
    ~StepRig() {
        settle_transfer_thread();
        runtime.reset();
        client.reset();
        settle_transfer_thread();
    }
};

// The whole body of an answer that came, or nothing for a failure.
template <typename Outcome>
asio::awaitable<std::string> body_of(Outcome& outcome) {
    if (!outcome) co_return std::string();
    auto reading = read_all(outcome->response.body);
    ReadBody read = co_await std::move(reading);
    co_return std::move(read.bytes);
}

inline std::string diagnostic_of(const DownloadError& error) { return error.diagnostic(); }

}  // namespace harvel::engine::test
