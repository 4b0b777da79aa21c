// The progress loop against a download whose task the test plays: a stop
// signal once the transfer is over (the file being checked) still pauses
// the download rather than ending the process, and once the end is told
// the process keeps that end's exit code.

#include "cli/follow_download.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/stop_signals.h"
#include "engine/async/runtime.h"
#include "engine/async/task_join.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace harvel::cli {
namespace {

// A safety net for a loop that hangs, not a measure of speed.
constexpr auto hang_limit = std::chrono::minutes(1);

// Standard output into a pipe while it lives, read line by line.
class CapturedOutput {
public:
    CapturedOutput() {
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        reading_ = fdopen(ends[0], "r");
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    ~CapturedOutput() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(reading_);
    }

    std::string line() {
        char text[512] = {};
        if (std::fgets(text, sizeof text, reading_) == nullptr) return "(end)";
        return text;
    }

private:
    int saved_ = -1;
    std::FILE* reading_ = nullptr;
};

// The stop signals as they were, put back when it goes: the loop leaves
// them ignored, which the programs this process starts later would inherit.
class SavedDispositions {
public:
    SavedDispositions() {
        for (const int signal : stop_signals()) {
            struct sigaction old {};
            sigaction(signal, nullptr, &old);
            saved_.emplace_back(signal, old);
        }
    }
    SavedDispositions(const SavedDispositions&) = delete;
    SavedDispositions& operator=(const SavedDispositions&) = delete;
    ~SavedDispositions() {
        for (const auto& [signal, old] : saved_) sigaction(signal, &old, nullptr);
    }

private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

TEST(FollowDownload, AStopSignalWhileTheFileIsCheckedPausesAndTheEndKeepsItsCode) {
    const SavedDispositions saved;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        CapturedOutput output;
        engine::Runtime runtime(2);
        auto url = engine::Url::parse("http://127.0.0.1/file.bin");
        ASSERT_TRUE(url);
        engine::DownloadHandle handle{std::make_shared<engine::DownloadShared>(*url),
                                      {},
                                      std::make_shared<engine::TaskJoin>()};
        handle.shared->set_status(engine::DownloadStatus::Verifying);
        std::future<CommandOutcome> outcome =
            asio::co_spawn(runtime.executor(),
                           follow_download(handle, true, watch_stop_signals(runtime.executor())),
                           asio::use_future);
        // The first pass finds the transfer over; the end is awaited next.
        EXPECT_EQ(nlohmann::json::parse(output.line()).value("event", ""), "progress");
        ASSERT_EQ(kill(getpid(), signal), 0);
        const auto deadline = std::chrono::steady_clock::now() + hang_limit;
        while (!handle.cancel.is_cancelled() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(handle.cancel.is_cancelled());
        handle.shared->set_status(engine::DownloadStatus::Stopped);
        handle.task->finish(std::unexpected(engine::DownloadError::Cancelled{}));
        EXPECT_TRUE(outcome.get());
        EXPECT_EQ(output.line(), "{\"event\":\"paused\",\"state\":null}\n");
        // Told: the code is decided, a late signal changes nothing (a signal
        // a process sends itself arrives before kill returns).
        ASSERT_EQ(kill(getpid(), signal), 0);
    }
}

}  // namespace
}  // namespace harvel::cli
