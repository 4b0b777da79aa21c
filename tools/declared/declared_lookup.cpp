/*
 * Asks yt-dlp about the page, judges from that answer whether to read the page itself, and if so
 * asks again about the video the page declares. A step that yields nothing falls back to the first
 * answer, which is therefore kept until the end. The second run replaces it when it finds a single
 * video, or when it fails with anything but an unsupported address. HLS sizes are filled in last,
 * on whichever answer won.
 */
#include "tools/declared/declared_lookup.h"

#include <string>
#include <utility>

#include "engine/url.h"
#include "engine/whatwg/whatwg_url.h"
#include "i18n/text_pieces.h"
#include "logging/logger.h"
#include "tools/declared/private_hosts.h"
#include "tools/manifest/declared_page.h"
#include "tools/manifest/hls_sizes.h"
#include "tools/video/video_pages.h"

namespace harvel::tools {
namespace {

constexpr std::string_view declared_log_target = "qrv_tools::declared";

using DeclaredAnswer = std::expected<DeclaredLookup, ProcError>;

// Carries a success or an error over as it is. The empty `declared` later makes the HLS sizing use
// the page's own context.
DeclaredAnswer first_answer_alone(std::expected<PageLookup, ProcError> first) {
    if (!first) return std::unexpected(std::move(first.error()));
    return DeclaredLookup{.lookup = std::move(*first), .declared = std::nullopt};
}

// An http or https page that no site recogniser claims.
std::optional<engine::WhatwgUrl> page_worth_reading(std::string_view page) {
    auto parsed = engine::parse_whatwg_url(page);
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https")) return std::nullopt;
    // The site recognisers take an engine::Url, so the normalised address is parsed a second time;
    // one that fails here is not read.
    const auto known = engine::Url::parse(parsed->href());
    if (!known || looks_like_video_page(*known)) return std::nullopt;
    return parsed;
}

engine::DownloadOptions page_read_options(engine::DownloadOptions options,
                                          const PageContext& context) {
    // A blank agent such as "  " leaves the one in the options. The options are a copy, so the
    // caller's stay unchanged.
    if (context.user_agent && !i18n::trim_unicode_space(*context.user_agent).empty()) {
        options.set_user_agent(*context.user_agent);
    }
    return options;
}

// The page's own declaration, read through the engine; none on any failure.
std::optional<DeclaredVideo> read_page_declaration(const engine::WhatwgUrl& page,
                                                   const PageContext& context,
                                                   const DeclaredFetch& fetch,
                                                   const ToolSettings& settings) {
    auto read =
        manifest::fetch_declared_page(fetch.runtime, page.href(), declared_page_headers(context),
                                      page_read_options(fetch.options, context));
    // The read can fail, or succeed with nothing inside; both mean no declaration.
    if (!read || !*read) return std::nullopt;
    auto declared = declared_video_of_page((*read)->media, page);
    if (!declared) return std::nullopt;
    // A public name may still lead to a private address.
    const auto address = engine::parse_whatwg_url(declared->url);
    // declared_video_of_page has judged the name alone; this judges where the name leads. The
    // resolving stands last in the condition, so a page that is private itself, which may declare
    // a private video, causes no look-up here.
    if (!is_private_host(page) && address &&
        resolves_to_private_host(*address, fetch.runtime, settings.network)) {
        logging::logger(declared_log_target)
            ->info("the page's declared video is on a private network (video: {})", declared->url);
        return std::nullopt;
    }
    return declared;
}

DeclaredAnswer declared_answer(const std::filesystem::path& ytdlp, std::string_view page, const PageContext& context,
                               const DeclaredFetch& fetch, const ToolSettings& settings,
                               const std::filesystem::path& folder) {
    auto first = lookup_video(ytdlp, page, context, settings, folder);
    const auto parsed = page_worth_reading(page);
    // The page is read only if both hold: its address is worth reading and the first answer is a
    // refusal or a generic find. `first` is tested before it is moved.
    if (!parsed || !wants_declared_lookup(first)) return first_answer_alone(std::move(first));
    auto declared = read_page_declaration(*parsed, context, fetch, settings);
    if (!declared) return first_answer_alone(std::move(first));
    logging::logger(declared_log_target)
        ->info("the page declares its video (page: {}, video: {})", page, declared->url);
    auto second = lookup_video(ytdlp, declared->url, declared_video_context(*declared, context),
                               settings, folder);
    if (!second) {
        const std::string text = second.error().text();
        logging::logger(declared_log_target)
            ->info("the page's declared video: {} (video: {})", text, declared->url);
        // Refusing the declared address too adds nothing, so the first answer stands. Any other
        // error is returned in its place, even if the first run had found a video.
        if (text.find(unsupported_url_phrase) != std::string::npos)
            return first_answer_alone(std::move(first));
        return std::unexpected(std::move(second.error()));
    }
    // A result that is not a single video, such as a playlist, does not replace the first answer.
    auto* video = std::get_if<VideoDetails>(&second->result);
    if (!video) return first_answer_alone(std::move(first));
    // `video` points into `second`, so the title must be set before `second` is moved into the
    // answer.
    if (declared->title) video->title = *declared->title;
    return DeclaredLookup{.lookup = std::move(*second), .declared = std::move(declared)};
}

}  // namespace

std::expected<DeclaredLookup, ProcError> lookup_declared_video(
    const std::filesystem::path& ytdlp, std::string_view page, const PageContext& context,
    const DeclaredFetch& fetch, const ToolSettings& settings, const std::filesystem::path& folder) {
    auto answer = declared_answer(ytdlp, page, context, fetch, settings, folder);
    if (!answer) return answer;
    if (auto* video = std::get_if<VideoDetails>(&answer->lookup.result)) {
        // The playlists are requested with the context yt-dlp had for the winning address: for a
        // declared video, the page as referrer and no Cookie header.
        const PageContext asked = answer->declared ? declared_video_context(*answer->declared, context) : context;
        manifest::fill_hls_sizes(*video, asked, fetch.options);
    }
    return answer;
}

}  // namespace harvel::tools
