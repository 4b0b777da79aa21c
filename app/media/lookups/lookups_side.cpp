/*
 * Answers the video panel's requests by joining the look-up registry with the tools last found on
 * this machine. A start takes the known tools, asks for a fresh search and hands the registry the
 * page with those tools. Polls go straight to the registry, while a pick comes back from it as a
 * video, becomes a download request and is added to the App. The tool search runs on the blocking
 * pool and hands its result over through a slot, so no call here waits for it.
 */
#include "app/media/lookups/lookups_side.h"

#include <asio/post.hpp>
#include <utility>

#include "app/adds/drive_pages.h"
#include "app/core/app.h"
#include "app/media/lookups/pick_download.h"
#include "app/tasks/result_slot.h"
#include "app/tasks/ytdlp_update_check.h"
#include "engine/async/blocking_pool.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "tools/manifest/manifest_probe.h"

namespace harvel::app::media {
namespace {

// The tools as last found, and a new search asked for each time.
class ToolsWatch {
public:
    explicit ToolsWatch(std::function<ToolsCache()> find) : find_(std::move(find)) { search(); }

    // Takes a finished search's result out of the slot if there is one, and otherwise returns the
    // older result, or none before the first search has ended. `searching_` is cleared here alone,
    // so a new search can start only after this call has collected the last one.
    const std::optional<ToolsCache>& known() {
        if (auto found = slot_->take()) {
            known_ = std::move(found);
            searching_ = false;
        }
        return known_;
    }
    void search() {
        if (searching_) return;
        searching_ = true;
        // The task holds its own copies of the slot and the finder, not `this`, so it may end
        // after the watch is gone.
        asio::post(engine::blocking_pool(), [slot = slot_, find = find_] { slot->fill(find()); });
    }

private:
    std::function<ToolsCache()> find_;
    std::shared_ptr<ResultSlot<ToolsCache>> slot_ = ResultSlot<ToolsCache>::make_empty();
    std::optional<ToolsCache> known_;
    bool searching_ = false;
};

std::filesystem::path lookups_category_folder(const App& app, model::CategoryKind kind) {
    return model::category_folder(model::Category{kind}, app.downloads_folder, app.settings.category_dirs);
}

class LookupsSide final : public VideoSide {
public:
    LookupsSide(LookupWork work, std::function<ToolsCache()> find) : lookups_(std::move(work)), tools_(std::move(find)) {}

    // Only the address and the referrer go into a fresh request, so nothing else the browser sent
    // can sway the Drive check.
    std::optional<std::string> page_for_window(const ipc::IpcRequest& request) override {
        ipc::IpcRequest asked;
        asked.video_page = request.video_lookup->address;
        asked.referer = request.referer;
        return drive_page_of_request(asked);
    }

    // Unknown tools are not known to lack yt-dlp: the look-up says "busy".
    bool ytdlp_found() override {
        const auto& tools = tools_.known();
        return !tools || ytdlp_usable(*tools);
    }

    ipc::VideoLookupAnswer start(App& app, const ipc::IpcRequest& request, Clock::Instant now) override {
        // known() has to come before search(): it clears `searching_` when a result has come in,
        // and without that search() would return at once. The look-up below uses this copy, not
        // the result of the search just asked for.
        const std::optional<ToolsCache> tools = tools_.known();
        tools_.search();
        if (!tools) return ipc::VideoLookupAnswer::with_state("busy");
        // A playlist given directly is read by the program itself, so it
        // neither needs yt-dlp nor asks about yt-dlp's updates.
        const bool playlist = tools::manifest::manifest_address(request.video_lookup->address).has_value();
        const bool usable = ytdlp_usable(*tools);
        if (!usable && !playlist) return ipc::VideoLookupAnswer::failed("no-ytdlp");
        if (tools->folder && !playlist) start_ytdlp_update_check(app.runtime(), *tools->folder);
        // An unusable yt-dlp is passed on as an empty path. Only a playlist address gets this far
        // without yt-dlp, since the check above turned the others away.
        return lookups_.look_up(*request.video_lookup, request,
                                LookupTools{usable ? tools->ytdlp->exe : std::filesystem::path(),
                                            tools->ffmpeg.has_value()},
                                now);
    }

    ipc::VideoLookupAnswer poll(std::string_view token, Clock::Instant now) override {
        return lookups_.poll(token, now);
    }

    std::optional<VideoAdd> pick(App& app, const ipc::VideoPick& pick, bool private_window,
                                 Clock::Instant now) override {
        const auto picked = lookups_.pick(pick, private_window, now);
        if (!picked) return std::nullopt;
        const model::Category music{model::CategoryKind::Music};
        // With the Music category deleted there is no music folder, and a sound-only pick is then
        // filed under Video.
        const auto music_folder = model::builtin_deleted(music)
                                      ? std::nullopt
                                      : std::optional(lookups_category_folder(app, model::CategoryKind::Music));
        auto download = video_download_from_pick(*picked, lookups_category_folder(app, model::CategoryKind::Video),
                                                 music_folder, !app.settings.only_add_to_queue,
                                                 app.settings.video_subs);
        if (!download) return std::nullopt;
        return video_add_of(app.add_video_download(std::move(*download), true));
    }

private:
    VideoLookups lookups_;
    ToolsWatch tools_;
};

}  // namespace

std::shared_ptr<VideoSide> video_lookups_side(LookupWork work, std::function<ToolsCache()> find) {
    return std::make_shared<LookupsSide>(std::move(work), std::move(find));
}

}  // namespace harvel::app::media
