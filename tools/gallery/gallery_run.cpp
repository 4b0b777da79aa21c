/*
 * Carries the job through on its own thread: the optional listing with the program's downloads,
 * then a gallery-dl run that fetches the rest and sets the final state. During that run this
 * thread reads the reported paths while a folder watch supplies the progress between them, both
 * updating the shared state under its mutex. A cancel empties the child slot, and the run then
 * leaves the state as the cancel set it.
 */
#include "tools/gallery/gallery_run.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <variant>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/gallery/folder_watch.h"
#include "tools/gallery/gallery_folder.h"
#include "tools/gallery/gallery_lines.h"
#include "tools/proc/tool_child.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How often the folder is read while gallery-dl runs.
constexpr auto folder_watch_step = 500ms;

bool gallery_cancelled(const SharedGallery& shared) {
    std::lock_guard lock(shared.mutex);
    return shared.state.view.cancelled();
}

void keep_reported(GalleryState& state, const fs::path& path) {
    // The size is tested first, so once the list is full the set stops growing too. A path
    // reported twice is listed once.
    if (state.files.size() < most_gallery_paths && state.file_set.insert(path).second) state.files.push_back(path);
}

// The figure the row shows: at least what gallery-dl reported whole, and
// what the folder's watch saw written before that.
void raise_downloaded(GalleryState& state, std::uint64_t bytes) {
    // Two sources report here at different times, so the larger figure wins: after the watch saw
    // 500 bytes, a report of 300 changes nothing.
    state.view.downloaded = std::max(state.view.downloaded, bytes);
}

// Blocks until gallery-dl's output ends. base is what the program saved earlier, added so that the
// figure doesn't fall back when this run starts from zero.
void read_reported_files(int fd, GalleryParts& parts, const fs::path& folder, std::uint64_t base) {
    read_gallery_lines(fd, [&](const std::string& line) {
        auto reported = reported_file(line);
        if (!reported) return;
        std::lock_guard lock(parts.state->mutex);
        GalleryState& state = parts.state->state;
        if (!gallery_path_inside(folder, reported->path)) {
            note_outside_path(state, reported->path);
            return;
        }
        if (reported->already_there) {
            // Counted but not put in the saved list, so the file hook isn't called for files that
            // were there before.
            ++state.already_there;
        } else {
            ++state.saved_by_gallery_dl;
            std::error_code error;
            const auto size = fs::file_size(reported->path, error);
            // A file that can't be measured still counts as saved, with 0 bytes.
            state.reported_bytes += error ? 0 : size;
            raise_downloaded(state, base + state.reported_bytes);
            keep_saved(state, reported->path);
        }
        keep_reported(state, reported->path);
    });
}

// The exit of the phase's gallery-dl; none when a cancel took it away.
struct PhaseEnd {
    bool ended_well = false;
    std::string failure;
};

// Polls with short locks instead of one long wait, so that a cancel can take the child between two
// looks.
std::optional<PhaseEnd> finish_process(ChildSlot& slot) {
    PhaseEnd end;
    for (;;) {
        std::unique_lock lock(slot.mutex);
        if (!slot.child) return std::nullopt;
        const auto code = slot.child->wait_for_exit(0ms);
        if (code) {
            lock.unlock();
            // The slot is looked at again after this pause: if a cancel caused the exit, it has
            // time to empty the slot, and the exit isn't reported as a failure.
            std::this_thread::sleep_for(50ms);
            lock.lock();
            if (!slot.child) return std::nullopt;
            // Taken out first: the error reader may take a while, and a
            // cancel must never wait for it.
            ToolChild ended = std::move(*slot.child);
            slot.child.reset();
            lock.unlock();
            end.ended_well = *code == 0;
            end.failure = ended.collect_error_lines().text();
            return end;
        }
        lock.unlock();
        std::this_thread::sleep_for(100ms);
    }
}

std::string final_counts(const GalleryState& state) {
    if (state.saved_by_program == 0) {
        return i18n::format_named(i18n::tr_n(state.saved_by_gallery_dl,
                                             "gallery-dl saved {n} file ({there} already there)",
                                             "gallery-dl saved {n} files ({there} already there)"),
                                  {{"there", i18n::format_integer(state.already_there)}});
    }
    // gallery-dl finds the program's files in place and counts them as already there. With 8 saved
    // by the program and 10 reported there, 2 were there before. A run that ended early may report
    // fewer than 8, and the unsigned difference would wrap, hence the 0.
    const std::uint64_t there =
        state.already_there > state.saved_by_program ? state.already_there - state.saved_by_program : 0;
    return i18n::format_named(
        i18n::tr_n(state.saved_by_program,
                   "Harvel saved {n} file, gallery-dl {tool_saved} ({there} already there)",
                   "Harvel saved {n} files, gallery-dl {tool_saved} ({there} already there)"),
        {{"tool_saved", i18n::format_integer(state.saved_by_gallery_dl)},
         {"there", i18n::format_integer(there)}});
}

void run_gallery_dl_phase(GalleryRun& run) {
    GalleryParts& parts = run.parts;
    // Set before the child starts, so callers know that gallery-dl does the fetching from now on.
    parts.gallery_dl_downloads->store(true);
    auto command = gallery_dl_base_command(run.request.program, run.arguments.download, run.request.page,
                                           run.request.network);
    std::expected<ToolChild, ProcError> child = command ? spawn_tool(std::move(*command), "gallery-dl")
                                                        : std::unexpected(std::move(command.error()));
    int output = -1;
    std::uint64_t base = 0;  // what the program's own downloads saved before
    {
        // Both locks are held from the cancel check until the child is in the slot. A stop
        // therefore either is seen here or finds the child in place; between two separate locks it
        // could miss both.
        std::lock_guard tool_lock(parts.tool->mutex);
        std::lock_guard state_lock(parts.state->mutex);
        VideoStatus& view = parts.state->state.view;
        if (view.cancelled()) return;  // the new child's group ends as it is dropped
        if (!child) {
            view.state = VideoFailed{child.error().text()};
            return;
        }
        output = child->take_output();
        parts.tool->child.reset();
        parts.tool->child.emplace(std::move(*child));
        base = view.downloaded;
    }
    std::optional<FolderWatch> watch;
    watch.emplace(run.request.folder, folder_watch_step, [&parts, base](std::uint64_t written, double speed) {
        std::lock_guard lock(parts.state->mutex);
        GalleryState& state = parts.state->state;
        // A late call from the watch must not put a speed back on a job that has ended.
        if (!std::holds_alternative<VideoRunning>(state.view.state)) return;
        raise_downloaded(state, base + written);
        state.view.speed = speed;
    });
    // The output is read to its end before the exit is awaited, since a child blocked on a full
    // pipe would never exit.
    read_reported_files(output, parts, run.request.folder, base);
    auto end = finish_process(*parts.tool);
    // Ends before the closing figures are set, because its callback writes the same fields.
    watch.reset();
    if (!end) return;
    if (run.request.file_hook) {
        std::vector<fs::path> saved;
        {
            std::lock_guard lock(parts.state->mutex);
            // Copied so that the hook runs without the lock; a hook that asked the job for its
            // state would otherwise deadlock. The list also holds the files the program saved
            // itself.
            saved = parts.state->state.saved;
        }
        for (const auto& path : saved) {
            std::error_code error;
            if (fs::is_regular_file(path, error)) run.request.file_hook(path);
        }
    }
    std::lock_guard lock(parts.state->mutex);
    GalleryState& state = parts.state->state;
    state.view.speed = 0;
    // The watch may have seen files gallery-dl then removed: the end counts
    // what it saved.
    state.view.downloaded = base + state.reported_bytes;
    push_log_line(state.view, final_counts(state));
    // A bad exit code alone doesn't fail the job: with 3 files saved and one refused it ends as
    // Done with the error in the log. It fails when gallery-dl neither saved nor found a file.
    if (end->ended_well) {
        state.view.state = VideoDone{run.request.folder};
    } else if (state.saved_by_gallery_dl + state.already_there != 0) {
        push_log_line(state.view, i18n::format_named(i18n::tr("Some files failed: {error}"), {{"error", end->failure}}));
        state.view.state = VideoDone{run.request.folder};
    } else {
        state.view.state = VideoFailed{end->failure};
    }
}

}  // namespace

// The caller holds the state's mutex. Only the first such path is logged, so a run that names
// thousands can't flood the log.
void note_outside_path(GalleryState& state, const fs::path& path) {
    if (state.outside_logged) return;
    state.outside_logged = true;
    push_log_line(state.view, i18n::format_named(i18n::tr("gallery-dl named a file outside the gallery's folder: {path}"),
                                                 {{"path", path.string()}}));
}

// The caller holds the state's mutex here too. Both phases add to this list, and beyond the limit
// paths are dropped while the counters go on.
void keep_saved(GalleryState& state, const fs::path& path) {
    if (state.saved.size() < most_gallery_paths) state.saved.push_back(path);
}

void run_gallery_job(GalleryRun& run) {
    if (run.request.options) {
        run_gallery_listing(run);
        // Without this check a job stopped during the listing would still go on to start
        // gallery-dl.
        if (gallery_cancelled(*run.parts.state)) return;
    }
    run_gallery_dl_phase(run);
}

}  // namespace harvel::tools
