#pragma once
// The helpers window's run: the missing tools (yt-dlp, then ffmpeg)
// installed one after another by a detached task on the application's
// runtime, stopping at the first failure. The window reads the run's
// status under its lock and the byte counters without one, every frame.

#include <asio/any_io_executor.hpp>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/wake/wake.h"
#include "engine/download.h"
#include "tools/release_download.h"
#include "tools/tool.h"

namespace harvel::app {

struct HelpersFailure {
    std::string problem;
    std::string tool;
    std::optional<std::string> advice;
    bool operator==(const HelpersFailure&) const = default;
};

// Filled in this order: `current`, `index` and `total` before each tool,
// `done` after each success, `failure` only together with `finished`.
struct HelpersStatus {
    std::vector<std::pair<std::string, std::string>> done;  // (tool, version installed)
    std::optional<HelpersFailure> failure;
    std::optional<std::string> current;
    std::size_t index = 0;  // 1-based position of `current`
    std::size_t total = 0;
    bool finished = false;
    bool operator==(const HelpersStatus&) const = default;
};

// The status shared between the job and the window.
class HelpersRun {
public:
    static std::shared_ptr<HelpersRun> make_empty() { return std::make_shared<HelpersRun>(); }
    HelpersStatus snapshot() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    template <typename Change>
    void update(Change change) {
        std::lock_guard lock(mutex_);
        change(status_);
    }

private:
    mutable std::mutex mutex_;
    HelpersStatus status_;
};

// The tools no program is found for: yt-dlp, then ffmpeg. gallery-dl is
// never among them.
std::vector<tools::Tool> missing_helpers(const std::filesystem::path& tools);

// Installs what `missing_helpers` finds, in order, looked for by the job
// itself so that the window thread reads no tool files. A failure is
// logged as "helper download failed: {tool}: {error}".
void start_missing_helpers_install(const asio::any_io_executor& runtime, std::filesystem::path tools,
                                   engine::DownloadOptions options, std::shared_ptr<HelpersRun> run,
                                   tools::TransferProgress progress, WakeFunction wake);

}  // namespace harvel::app
