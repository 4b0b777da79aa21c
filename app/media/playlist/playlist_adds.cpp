// The rows of a playlist download and their free names.

#include "app/media/playlist/playlist_adds.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"

namespace harvel::app::media {
namespace {

// Paths compared byte for byte, as the file system compares them here.
class PlaylistTakenNames {
public:
    // Takes the destinations of all rows, whatever their folder, and the names now present in this
    // folder. Rows count even when their file does not exist yet.
    PlaylistTakenNames(const App& app, const std::filesystem::path& folder) : folder_(folder) {
        taken_.reserve(app.items.size());
        for (const model::Item& item : app.items) taken_.insert(item.dest.native());
        std::error_code error;
        // The error_code forms do not throw: a folder that cannot be read, such as one not made
        // yet, ends the loop and leaves the rows' names alone to compare with.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            taken_.insert((folder / it->path().filename()).native());
    }

    // The free name for `file_name`, numbered " (1)", " (2)" … before the
    // extension, taken from now on.
    std::filesystem::path claim(std::string_view file_name) {
        const std::string safe = engine::sanitize_file_name(file_name);
        // Numbering and the counter work on the fitted name, so two titles that become the same
        // after fitting share one counter.
        const std::string fitted = engine::sanitize_file_name_in(folder_, safe).value_or(safe);
        std::filesystem::path candidate = folder_ / fitted;
        const auto [stem, extension] = engine::split_extension(fitted);
        // Numbers below the last one handed out for this name are taken.
        unsigned long long& n = next_number_[fitted];
        // Three claims of "Talk.mp4" in an empty folder give "Talk.mp4", "Talk (1).mp4" and "Talk
        // (2).mp4"; the third tries the plain name, then goes straight to 2 because the counter
        // stayed at 1.
        while (taken_.contains(candidate.native()))
            candidate = folder_ / (std::string(stem) + " (" + std::to_string(++n) + ")" + std::string(extension));
        // Recorded at once, since no file exists yet to show that the name is in use.
        taken_.insert(candidate.native());
        return candidate;
    }

private:
    std::filesystem::path folder_;
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, unsigned long long> next_number_;
};

}  // namespace

std::vector<std::uint64_t> add_playlist_download(App& app, PlaylistDownload download) {
    const auto began = std::chrono::steady_clock::now();
    // Reads rows and folder once, before any row is added; claim keeps track of the new names
    // itself.
    PlaylistTakenNames names(app, download.folder);
    std::vector<std::uint64_t> ids;
    ids.reserve(download.videos.size());
    app.items.reserve(app.items.size() + download.videos.size());
    for (PlaylistVideo& video : download.videos) {
        const std::filesystem::path dest =
            names.claim(engine::sanitize_file_name(video.title) + "." + download.extension);
        const std::uint64_t id = app.add_item(std::move(video.address), dest, download.category, std::string(),
                                              std::nullopt, std::nullopt, download.context, playlist_source);
        // back() is the row add_item has just added, so nothing may add another row between the
        // two lines.
        app.items.back().video = model::VideoSpec{download.selector, {}, {}, false};
        ids.push_back(id);
    }
    // An empty list changes neither groups nor selection, and ids.front() needs at least one id.
    if (!ids.empty()) {
        app.group_items(ids);
        selection::select_only(app.selection, ids.front());
        if (download.start_now) {
            if (!app.queues.empty()) {
                auto& first = app.queues.front().items;
                // Put behind what the queue already holds, in playlist order. Index 0 below is
                // this same front queue.
                first.insert(first.end(), ids.begin(), ids.end());
                app.start_queue(0);
            }
        } else {
            open_queue_pick(app, ids, app.settings.queue_panel_later);
        }
        app.list_changed = true;
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "playlist: %zu downloads added in %lld ms\n", ids.size(), static_cast<long long>(took));
    return ids;
}

}  // namespace harvel::app::media
