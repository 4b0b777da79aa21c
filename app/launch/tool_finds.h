#pragma once
// The helper programs video and gallery rows run with (yt-dlp, ffmpeg,
// gallery-dl), found on a "tool search" thread: finding them reads the
// tools folder's programs.json, stats its own copies and searches PATH,
// which the window thread never waits for. A start takes the last answer
// when it is young and names the tool, and asks for a search for the next
// start; else it waits for the first answer of a search begun after it
// asked, so that a tool just installed is not missed. Starts asked
// together share one search.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/launch/spawn.h"
#include "app/wake/wake.h"
#include "tools/installed.h"

namespace harvel::app::launch {

struct FoundTools {
    std::optional<tools::Installed> ytdlp;
    std::optional<tools::Installed> ffmpeg;
    std::optional<tools::Installed> gallery_dl;

    bool operator==(const FoundTools&) const = default;
};

// The rows' tools of the tools folder `tools`, as a start runs them.
FoundTools find_row_tools(const std::filesystem::path& tools);

class ToolFinds {
public:
    using Clock = std::chrono::steady_clock;
    using Find = std::function<FoundTools(const std::filesystem::path&)>;

    // `wake` is called with each answer.
    explicit ToolFinds(WakeFunction wake, Find find = find_row_tools, ThreadStart start = start_detached_thread);

    // Asks for a search of `tools` begun from now on: at once when none
    // runs, else after the one that runs.
    void ask(const std::filesystem::path& tools);
    // A search runs or is to run.
    bool busy() const;

    // The answer of the latest search of `tools`, when it began at `since`
    // or later (a search begun then is young enough).
    std::optional<FoundTools> answer_since(const std::filesystem::path& tools, Clock::time_point since) const;

private:
    struct Shared {
        std::mutex lock;
        bool searching = false;
        std::optional<std::filesystem::path> again;  // asked for while a search ran
        std::optional<std::filesystem::path> answered_for;
        Clock::time_point began{};
        FoundTools found;
    };
    static void search(const std::shared_ptr<Shared>& shared, std::filesystem::path tools, const Find& find,
                       const WakeFunction& wake, const ThreadStart& start);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    WakeFunction wake_;
    Find find_;
    ThreadStart start_;
};

}  // namespace harvel::app::launch
