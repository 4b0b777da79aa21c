// A search holds the lock only to note its answer; the finding itself
// runs unlocked on its own thread, so that an ask never waits for it.

#include "app/launch/tool_finds.h"

#include <utility>

#include "logging/logger.h"
#include "tools/find_tool.h"
#include "tools/proc/version_probe.h"

namespace harvel::app::launch {

namespace {

// A gallery-dl found on the system's path is known by its version: what it
// can do and what the row says it runs depend on it.
std::optional<tools::Installed> with_system_version(std::optional<tools::Installed> found, tools::Tool tool) {
    if (!found || !tools::is_system_setting(*found)) return found;
    if (auto probed = tools::probe_tool_version(tool, found->exe)) return std::move(*probed);
    return found;
}

}  // namespace

FoundTools find_row_tools(const std::filesystem::path& tools) {
    return {tools::find_ytdlp(tools), tools::find_ffmpeg(tools),
            with_system_version(tools::find_gallery_dl(tools), tools::Tool::GalleryDl)};
}

ToolFinds::ToolFinds(WakeFunction wake, Find find, ThreadStart start)
    : wake_(std::move(wake)), find_(std::move(find)), start_(std::move(start)) {}

void ToolFinds::ask(const std::filesystem::path& tools) {
    {
        const std::lock_guard guard(shared_->lock);
        if (shared_->searching) {
            shared_->again = tools;
            return;
        }
        shared_->searching = true;
    }
    search(shared_, tools, find_, wake_, start_);
}

void ToolFinds::search(const std::shared_ptr<Shared>& shared, std::filesystem::path tools, const Find& find,
                       const WakeFunction& wake, const ThreadStart& start) {
    const Clock::time_point began = Clock::now();
    auto job = [shared, tools, find, wake, start, began] {
        FoundTools found = find(tools);
        std::optional<std::filesystem::path> again;
        {
            const std::lock_guard guard(shared->lock);
            shared->answered_for = tools;
            shared->began = began;
            shared->found = std::move(found);
            again = std::exchange(shared->again, std::nullopt);
            shared->searching = again.has_value();
        }
        wake();
        if (again) search(shared, std::move(*again), find, wake, start);
    };
    if (auto started = start("tool search", std::move(job)); !started) {
        logging::logger("harvel::launch")->warn("tool search: no thread to run it on: {}", started.error());
        const std::lock_guard guard(shared->lock);
        shared->searching = false;
        shared->again.reset();
    }
}

bool ToolFinds::busy() const {
    const std::lock_guard guard(shared_->lock);
    return shared_->searching;
}

std::optional<FoundTools> ToolFinds::answer_since(const std::filesystem::path& tools, Clock::time_point since) const {
    const std::lock_guard guard(shared_->lock);
    if (shared_->answered_for != tools || shared_->began < since) return std::nullopt;
    return shared_->found;
}

}  // namespace harvel::app::launch
