// Video and gallery rows wait for their tools: the search runs on a
// thread of its own, and each frame the rows whose answer came start. A
// row stopped or removed meanwhile is not started; a queue counts a
// waiting row as running, so that it starts no more rows than it may. An
// answer a few seconds old that names the tool starts the row at once, as
// a burst of starts and the restarts for a new speed share need.

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/app.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/tools_folder.h"

namespace harvel::app {

namespace {

// How old an answer that names the tool may be to start a row at once.
constexpr auto young_tools_answer = std::chrono::seconds(10);

// A playlist given directly needs no yt-dlp: any answer starts it.
bool names_the_tool(const model::Item& item, const launch::FoundTools& found) {
    if (item.video) return found.ytdlp.has_value() || tools::manifest::manifest_address(item.url.text()).has_value();
    return found.gallery_dl.has_value();
}

}  // namespace

void App::wait_for_tools(std::uint64_t id, bool want_window) {
    const auto folder = tools::tools_folder();
    if (!folder) {
        // No data folder, no tools: the start fails as a missing tool does.
        if (model::Item* item = find_item(id)) {
            if (item->video) run_video_row(*item, want_window, {});
            else if (item->gallery) run_gallery_row(*item, want_window, {});
        }
        return;
    }
    if (waits_for_tools(id)) return;
    const auto now = std::chrono::steady_clock::now();
    if (!tool_finds_) tool_finds_ = std::make_unique<launch::ToolFinds>(window_wake());
    // The next start finds the tools as they are then.
    tool_finds_->ask(*folder);
    model::Item* item = find_item(id);
    if (!item) return;
    if (const auto young = tool_finds_->answer_since(*folder, now - young_tools_answer);
        young && names_the_tool(*item, *young)) {
        if (item->video) run_video_row(*item, want_window, *young);
        else if (item->gallery) run_gallery_row(*item, want_window, *young);
        return;
    }
    tool_starts_.push_back({id, want_window, now});
}

bool App::waits_for_tools(std::uint64_t id) const {
    return std::ranges::any_of(tool_starts_, [id](const ToolStart& start) { return start.id == id; });
}

void App::start_rows_with_tools() {
    if (tool_starts_.empty()) return;
    const auto folder = tools::tools_folder();
    for (ToolStart& start : std::exchange(tool_starts_, {})) {
        const std::optional<launch::FoundTools> found =
            folder ? tool_finds_->answer_since(*folder, start.asked) : std::optional(launch::FoundTools{});
        if (!found) {
            tool_starts_.push_back(start);
            continue;
        }
        model::Item* item = find_item(start.id);
        if (!item || item->job || stopped_by_hand.contains(start.id)) continue;
        if (item->video) run_video_row(*item, start.want_window, *found);
        else if (item->gallery) run_gallery_row(*item, start.want_window, *found);
    }
    // A search that could not start is asked for again.
    if (!tool_starts_.empty() && folder && !tool_finds_->busy()) tool_finds_->ask(*folder);
}

}  // namespace harvel::app
