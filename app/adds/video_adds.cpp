// A video picked on a page becomes a row: the duplicate policy first (a
// row with the same page and format selector is the duplicate), then a
// row in a free name of its folder, started at once or queued.

#include <system_error>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/helpers/video_files.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

const model::Item* listed_same_video(const std::vector<model::Item>& items,
                                     const VideoRequest& request) {
    for (const model::Item& item : items) {
        if (item.video && item.video->selector == request.selector &&
            item.url.text() == request.page.text())
            return &item;
    }
    return nullptr;
}

// Finished, and its file deleted by hand while its folder is still there.
bool video_finished_and_gone(const model::Item& item) {
    if (item.status != model::Status::Complete) return false;
    std::error_code error;
    if (std::filesystem::symlink_status(item.dest, error).type() !=
        std::filesystem::file_type::not_found)
        return false;
    return std::filesystem::is_directory(item.dest.parent_path(), error);
}

}  // namespace

VideoAdded App::add_video_download(VideoRequest request, bool from_outside) {
    if (request.remembered_subs) {
        settings.video_subs = *request.remembered_subs;
        list_changed = true;
    }
    const bool skip = skip_duplicate_check;
    skip_duplicate_check = false;
    const model::Item* duplicate = skip ? nullptr : listed_same_video(items, request);
    VideoAdded added;
    if (duplicate) {
        const std::uint64_t old_row = duplicate->id;
        added.old_row = old_row;
        if (video_finished_and_gone(*duplicate)) {
            discard_download(old_row, false);
            added.kind = VideoAdded::Kind::Replaced;
        } else if (settings.duplicate_action == 2) {
            discard_download(old_row, true);
            added = {VideoAdded::Kind::Replaced, old_row, true};
        } else if (settings.duplicate_action == 3) {
            open_download(old_row);
            return {VideoAdded::Kind::OpenedOld, old_row};
        } else if (settings.duplicate_action != 1) {
            ask_duplicate(old_row, HeldVideo{std::make_shared<VideoRequest>(std::move(request)),
                                             from_outside});
            return {VideoAdded::Kind::Asked, old_row};
        }
    }
    start_video_download(std::move(request), from_outside);
    return added;
}

void App::start_video_download(VideoRequest request, bool from_outside) {
    // A target without a folder of its own goes to the downloads folder,
    // never to wherever the program happens to run.
    std::filesystem::path folder = request.target.parent_path();
    if (folder.empty() || folder.is_relative()) folder = downloads_folder / folder;
    std::string name = engine::utf8_lossy(request.target.filename().native());
    if (name.empty()) name = "video";
    const std::filesystem::path destination =
        unique_video_destination(folder, name, request.named, items);
    const std::uint64_t id =
        add_item(request.page, destination, request.category, {}, request.size_hint, std::nullopt,
                 std::move(request.request), "from a page (yt-dlp)");
    model::Item& row = *find_item(id);
    row.video = model::VideoSpec{request.selector, request.subs, {}, request.named};
    if (request.start_now) {
        if (auto info = fresh_video_info(std::move(request.info), clock->now()))
            video_infos.emplace(id, std::move(*info));
    }
    selection::select_only(selection, id);
    if (request.start_now) {
        start_download(id, true);
    } else {
        open_queue_pick(*this, {id}, !from_outside && settings.queue_panel_later);
    }
    list_changed = true;
}

}  // namespace harvel::app
