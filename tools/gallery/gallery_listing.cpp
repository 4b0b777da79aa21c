/*
 * Runs gallery-dl once to list the gallery's files, then fetches the ones not yet on disk with the
 * program's own downloader. The listing gives pairs of address and path; the missing pairs become
 * one batch on the engine's runtime, while the job's thread polls it and copies its progress into
 * the shared state. Nothing here ends the job: after a failed listing or a failed batch, the
 * gallery-dl run that follows still fetches what is missing.
 */
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>

#include "engine/http/headers.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/gallery/gallery_lines.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/gallery/gallery_run.h"
#include "tools/pieces/pieces_download.h"
#include "tools/proc/tool_child.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Also bounds how late a cancel seen only in the state reaches the batch.
constexpr auto gallery_batch_poll = 200ms;

// The downloader asks a refresher for new addresses, and a gallery has none to give: refusing
// leaves the file to gallery-dl's own run.
class ListedOnce final : public pieces::AddressRefresher {
  public:
    std::expected<std::vector<pieces::Piece>, std::string> refresh() override {
        return std::unexpected(std::string("a gallery's files are listed once"));
    }
};

struct Listing {
    std::vector<ListedFile> files;
    // gallery-dl's error lines, shown to the user only when no file was listed.
    std::string failure;
};

// None means gallery-dl couldn't be started, which is logged here. A run that started gives a
// listing even if it failed, with the files it named up to then.
std::optional<Listing> list_gallery_files(GalleryRun& run) {
    GalleryParts& parts = run.parts;
    auto command = gallery_dl_base_command(run.request.program, run.arguments.listing, run.request.page,
                                           run.request.network);
    std::expected<ToolChild, ProcError> child = command ? spawn_tool(std::move(*command), "gallery-dl")
                                                        : std::unexpected(std::move(command.error()));
    if (!child) {
        gallery_log(*parts.state,
                    i18n::format_named(i18n::tr("gallery-dl couldn't list the files: {error}"),
                                       {{"error", child.error().text()}}));
        return std::nullopt;
    }
    // The output is taken before the child moves into the slot, so reading it needs no slot lock
    // and a stop can reach the child meanwhile.
    const int output = child->take_output();
    {
        std::lock_guard lock(parts.tool->mutex);
        parts.tool->child.reset();
        parts.tool->child.emplace(std::move(*child));
    }
    Listing listing;
    // Returns only once the output ends. The state's mutex is taken just for an outside path, not
    // for the whole read.
    read_gallery_lines(output, [&](const std::string& line) {
        auto listed = listed_file(line, run.request.folder);
        if (listed.file) listing.files.push_back(std::move(*listed.file));
        if (listed.outside) {
            std::lock_guard lock(parts.state->mutex);
            note_outside_path(parts.state->state, *listed.outside);
        }
    });
    std::optional<ToolChild> ended;
    {
        std::lock_guard lock(parts.tool->mutex);
        // Taken out under the lock and waited for outside it, so that a stop isn't held up by a
        // slow exit. The slot is empty when a stop has already taken the child.
        ended.swap(parts.tool->child);
    }
    if (ended) {
        while (!ended->wait_for_exit(100ms)) {
        }
        listing.failure = ended->collect_error_lines().text();
    }
    return listing;
}

engine::HeaderMap own_download_headers(const GalleryRun& run) {
    engine::HeaderMap headers;
    // A value that can't stand in a header is left out rather than failing the downloads.
    if (engine::is_valid_header_value(run.arguments.agent)) headers["User-Agent"] = run.arguments.agent;
    const std::string_view page = gallery_web_address(run.request.page);
    if (engine::is_valid_header_value(page)) headers["Referer"] = std::string(page);
    return headers;
}

// Needs engine options and a runtime, which start_gallery_job guarantees by clearing the options
// when there is no runtime. Returns when the batch has ended, whether done, failed or cancelled.
void download_listed(GalleryRun& run, std::vector<ListedFile> files) {
    GalleryParts& parts = run.parts;
    pieces::PiecesRequest request{.options = *run.request.options,
                                  .headers = own_download_headers(run),
                                  .cookie_host = {},
                                  .pieces = {},
                                  .target = {pieces::PiecesTarget::Files{}}};
    auto& paths = std::get<pieces::PiecesTarget::Files>(request.target.where).paths;
    // Pieces and paths are filled in step: the piece at index 3 is written to the path at index 3.
    for (auto& file : files) {
        request.pieces.push_back(pieces::Piece{.url = std::move(file.address), .range = {}, .key = {}});
        paths.push_back(file.path);
    }
    // Copied because the request, which paths refers into, is moved into the coroutine below; the
    // copy is checked against the disk at the end.
    const std::vector<fs::path> targets = paths;
    engine::CancellationToken token;
    auto progress = std::make_shared<pieces::PiecesProgress>();
    // From here stop() can cancel the batch through the control.
    parts.control->set_pieces_token(token);
    parts.control->set_busy(true);
    auto task = asio::co_spawn(run.request.runtime->executor(),
                               pieces::download_pieces(std::move(request), parts.control->limiter(), token, progress,
                                                       std::make_shared<ListedOnce>()),
                               asio::use_future);
    const auto take_lines = [&](GalleryState& state) {
        for (auto& line : progress->take_log()) push_log_line(state.view, std::move(line));
    };
    bool cancel_sent = false;
    while (task.wait_for(gallery_batch_poll) != std::future_status::ready) {
        double speed = 0;
        {
            // Released before the state's mutex is taken, so the two are not held together.
            std::lock_guard lock(progress->connections_mutex);
            for (const auto& slot : progress->connections) speed += static_cast<double>(slot.speed);
        }
        std::lock_guard lock(parts.state->mutex);
        GalleryState& state = parts.state->state;
        take_lines(state);
        state.view.speed = speed;
        state.view.downloaded = progress->received.load();
        // Catches a stop that came before the token was handed to the control. The loop then goes
        // on until the task has really ended.
        if (!cancel_sent && state.view.cancelled()) {
            cancel_sent = true;
            token.cancel();
        }
    }
    std::uint64_t bytes = progress->received.load();
    // get() throws again whatever the coroutine threw. It is logged and the job goes on, since an
    // exception leaving the job's thread would end the program.
    try {
        const auto outcome = task.get();
        if (const auto* done = std::get_if<pieces::PiecesOutcome::Done>(&outcome.kind)) bytes = done->bytes;
    } catch (...) {
        gallery_log(*parts.state, i18n::tr("Harvel's own downloads stopped on an internal error"));
    }
    parts.control->set_pieces_token(std::nullopt);
    parts.control->set_busy(false);
    std::lock_guard lock(parts.state->mutex);
    GalleryState& state = parts.state->state;
    take_lines(state);
    // These paths were absent before the batch, so the disk tells what was saved, even after a
    // batch that failed halfway: with 8 of 10 present, saved_by_program grows by 8.
    for (const auto& path : targets) {
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        ++state.saved_by_program;
        keep_saved(state, path);
    }
    state.view.downloaded = bytes;
    state.view.speed = 0;
}

}  // namespace

void run_gallery_listing(GalleryRun& run) {
    GalleryParts& parts = run.parts;
    {
        std::lock_guard lock(parts.state->mutex);
        if (parts.state->state.view.cancelled()) return;
    }
    auto listing = list_gallery_files(run);
    if (!listing) return;
    const std::size_t listed = listing->files.size();
    std::vector<ListedFile> missing;
    for (auto& file : listing->files) {
        std::error_code error;
        // symlink_status doesn't follow links, so a dangling link counts as there and isn't
        // downloaded over.
        if (!fs::exists(fs::symlink_status(file.path, error))) missing.push_back(std::move(file));
    }
    gallery_log(
        *parts.state,
        i18n::format_named(i18n::tr_n(listed, "gallery-dl listed {n} file ({there} already there)",
                                      "gallery-dl listed {n} files ({there} already there)"),
                           {{"there", i18n::format_integer(listed - missing.size())}}));
    if (listed == 0)
        gallery_log(*parts.state,
                    i18n::format_named(i18n::tr("gallery-dl listed no files: {reason}"),
                                       {{"reason", listing->failure}}));
    {
        // Looked at again because the listing may have taken long, and a stop during it must not
        // start the batch.
        std::lock_guard lock(parts.state->mutex);
        if (parts.state->state.view.cancelled()) return;
    }
    if (!missing.empty()) download_listed(run, std::move(missing));
}

}  // namespace harvel::tools
