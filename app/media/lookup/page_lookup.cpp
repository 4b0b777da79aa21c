#include "app/media/lookup/page_lookup.h"

#include <utility>

#include "app/media/lookup/direct_size.h"
#include "app/media/lookup/own_playlist_read.h"
#include "app/media/texts/lookup_facts.h"
#include "app/netwatch/tool_settings.h"
#include "i18n/tr.h"
#include "model/network/shared_network.h"
#include "tools/declared/declared_lookup.h"
#include "tools/manifest/hls_sizes.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/work_folder.h"

namespace harvel::app::media {
namespace {

// A plain file's size, asked where yt-dlp gave none; a failed question
// leaves the video as it was.
void fill_direct_size(tools::VideoDetails& video, engine::Runtime& runtime,
                      std::string_view address, const tools::PageContext& context) {
    if (!video.needs_size()) return;
    if (const auto size = probe_direct_size(runtime, address, context)) video.set_size(*size);
}

// The declared video's own context: the declaring page as referrer, and
// none of the page's cookies, which are not this address's to receive.
tools::PageContext declared_probe_context(const tools::DeclaredVideo& declared,
                                          const tools::PageContext& context) {
    tools::PageContext asked = tools::declared_video_context(declared, context);
    asked.origin = context.origin;
    return asked;
}

}  // namespace

LookupOutcome run_dialog_lookup(const std::filesystem::path& ytdlp, std::string_view page,
                                const tools::PageContext& context, engine::Runtime& runtime) {
    // A playlist given directly is read by the program's own reader, as its
    // download reads it again: yt-dlp (when `ytdlp` is not empty) only for
    // one the reader cannot take.
    if (tools::manifest::manifest_address(page)) {
        if (auto read = read_own_playlist(page, context, runtime))
            return FoundVideo{.video = std::move(*read), .declared = std::nullopt};
        if (ytdlp.empty())
            return LookupFailed{i18n::tr("This playlist could not be read, and yt-dlp, which might read it, "
                                         "is not installed"),
                                lookup_facts()};
    }
    const tools::DeclaredFetch fetch{.runtime = runtime, .options = model::net_config_snapshot()};
    auto looked = tools::lookup_declared_video(ytdlp, page, context, fetch, tool_settings(),
                                               tools::work_folder());
    if (!looked) return LookupFailed{looked.error().text(), lookup_facts()};
    auto* video = std::get_if<tools::VideoDetails>(&looked->lookup.result);
    if (!video) return std::get<tools::PlaylistSummary>(std::move(looked->lookup.result));
    if (looked->declared)
        fill_direct_size(*video, runtime, looked->declared->url,
                         declared_probe_context(*looked->declared, context));
    else
        fill_direct_size(*video, runtime, page, context);
    return FoundVideo{.video = std::move(*video), .declared = std::move(looked->declared)};
}

BrowserLookupOutcome run_lookup(const std::filesystem::path& ytdlp, std::string_view page,
                                const tools::PageContext& context, engine::Runtime& runtime) {
    auto looked = tools::lookup_video(ytdlp, page, context, tool_settings(), tools::work_folder());
    if (!looked) return LookupFailed{looked.error().text(), lookup_facts()};
    auto* video = std::get_if<tools::VideoDetails>(&looked->result);
    if (!video) return std::get<tools::PlaylistSummary>(std::move(looked->result));
    fill_direct_size(*video, runtime, page, context);
    tools::manifest::fill_hls_sizes(*video, context, model::net_config_snapshot());
    return FoundVideoInfo{.video = std::move(*video), .info_json = std::move(looked->output)};
}

}  // namespace harvel::app::media
