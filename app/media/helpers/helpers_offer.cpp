/*
 * Decides whether the first start offers the video helpers, turns a run's status into text, tone
 * and bar fraction, and starts that run. The decision and the two text functions change no state,
 * so a frame can ask them again and again. start_offer_run gives the job the status object and
 * byte counters that the offer then keeps, which is how later progress reaches the window.
 */
#include "app/media/helpers/helpers_offer.h"

#include <cmath>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/network/shared_network.h"
#include "tools/find_tool.h"
#include "tools/release_addresses.h"

namespace harvel::app::media {
namespace {

// The percent argument stays empty for sentences without a {percent} placeholder, so both progress
// lines can share this helper.
std::string counted(std::string_view text, const std::string& name, std::size_t n, std::size_t total,
                    const std::string& percent = {}) {
    const std::string number = i18n::format_integer(n);
    const std::string count = i18n::format_integer(total);
    return i18n::format_named(i18n::tr(text),
                              {{"name", name}, {"n", number}, {"total", count}, {"percent", percent}});
}

// This system has no ffmpeg builds to fetch: only its packages give one.
std::optional<std::string> ffmpeg_advice(const HelpersFailure& failure) {
    if (failure.tool != "ffmpeg" || !tools::built_ffmpeg_source().arch.empty()) return std::nullopt;
    return i18n::tr("install ffmpeg with your system's packages (apt install ffmpeg), then start Harvel again");
}

}  // namespace

FirstStartOffer first_start_offer(bool language_asked, bool helpers_asked, bool helpers_missing) {
    // Before the language question both flags stay false, so nothing is marked as asked and a
    // later call can still make the offer.
    if (!language_asked || helpers_asked) return {};
    return {.mark_asked = true, .open = helpers_missing};
}

bool video_helpers_missing(const std::optional<std::filesystem::path>& tools) {
    return tools && (!tools::find_ytdlp(*tools) || !tools::find_ffmpeg(*tools));
}

OfferStatus offer_status(const HelpersStatus& status, std::optional<float> downloaded) {
    const std::size_t ready = status.done.size();
    // Failure is tested before finished, because a run can carry both and must then not read as
    // ready.
    if (status.failure) {
        // The bar stops short of full and the divisor is never zero: no tool done gives 0/1, one
        // gives 1/2, two give 2/3.
        const float fraction = static_cast<float>(ready) / static_cast<float>(ready + 1);
        return {i18n::format_named(i18n::tr("{name} could not be downloaded: {error}"),
                                   {{"name", status.failure->tool}, {"error", status.failure->problem}}),
                StatusTone::Error, fraction};
    }
    if (status.finished) {
        std::string list;
        for (const auto& [tool, version] : status.done) {
            if (!list.empty()) list += ", ";
            list += tool + " " + version;
        }
        return {i18n::format_named(i18n::tr("Ready: {list}"), {{"list", list}}), StatusTone::Success, 1.0f};
    }
    // A total of zero falls through to the starting text, which also keeps the divisions below
    // from dividing by zero.
    if (status.current && status.total > 0) {
        const float p = downloaded.value_or(0.0f);
        const auto n = static_cast<float>(status.index);
        const auto count = static_cast<float>(status.total);
        // The bar doesn't jump when a download turns into its check: at p = 1 the downloading
        // formula below also gives n / count.
        if (p >= 1.0f)
            return {counted("Checking {name} ({n} of {total})...", *status.current, status.index, status.total),
                    StatusTone::Text, n / count};
        const std::string percent = i18n::format_integer(static_cast<std::uint64_t>(std::lround(p * 100.0f))) + "%";
        // The index counts from 1, so n - 1 tools are already behind: half of tool 2 of 2 gives
        // (0.5 + 2 - 1) / 2 = 0.75.
        return {counted("Downloading {name} ({n} of {total})... {percent}", *status.current, status.index,
                        status.total, percent),
                StatusTone::Text, (p + n - 1.0f) / count};
    }
    return {i18n::tr("Starting..."), StatusTone::Text, 0.0f};
}

std::string offer_advice(const std::optional<HelpersStatus>& status) {
    if (!status) return i18n::tr("Not now? Get them later from Tasks → Download video from a page.");
    if (!status->finished) return i18n::tr("They keep downloading if you close this window.");
    if (!status->failure) return i18n::tr("All set: on a page with a video, use Tasks → Download video from a page.");
    // Comes before the failure's own advice, since trying again cannot help where no ffmpeg build
    // exists for this system.
    if (auto advice = ffmpeg_advice(*status->failure)) return *advice;
    if (status->failure->advice) return *status->failure->advice;
    return i18n::tr("Check your connection, then try again, or get them later from the video window.");
}

void start_offer_run(HelpersOffer& offer, const asio::any_io_executor& runtime, WakeFunction wake) {
    if (!offer.tools) return;
    HelpersOfferRun run{HelpersRun::make_empty(), tools::TransferProgress{}};
    start_missing_helpers_install(runtime, *offer.tools, model::net_config_snapshot(), run.run, run.progress,
                                  std::move(wake));
    // Assigning drops the offer's hold on an earlier run, so its status no longer reaches the
    // window.
    offer.run = std::move(run);
}

}  // namespace harvel::app::media
