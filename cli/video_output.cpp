/*
 * Formats look-up results, job progress and the end of a job, as text for people and as JSON for
 * programs. The functions return what to print and write nothing themselves. RecentSpeed is the
 * one part with state: it is fed the byte count at each status reading, and the speed it gives is
 * meant for video_progress_line. The JSON progress event takes the speed from the status instead.
 * Text and JSON share subtitle_problem_reason, so both name the same cause.
 */
#include "cli/video_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/video_json.h"
#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/guides/guide_address.h"

namespace harvel::cli {
namespace {

// The guide's section a missing runtime sends the user to.
constexpr std::string_view js_runtime_topic = "video.md#javascript-runtime";


}  // namespace

std::string js_runtime_notice() {
    return i18n::format_named(i18n::tr("YouTube needs a JavaScript runtime to list its video qualities: install "
                                       "Node.js or Deno, then look it up again ({guide})"),
                              {{"guide", model::guide_address(js_runtime_topic)}});
}

std::string declared_line(std::string_view address) {
    return i18n::format_named(i18n::tr("the page declares its video: {address}"), {{"address", address}}) + "\n";
}

// The two leading spaces belong to the part, so a caller can append it straight after a label and
// gets no stray gap when the size is unknown.
std::string size_part(std::optional<std::uint64_t> size, bool approx) {
    if (!size) return {};
    return std::string("  ") + (approx ? "~" : "") + i18n::size_text(*size);
}

std::string video_text(std::string_view title, std::span<const tools::QualityChoice> choices,
                       std::span<const tools::SubtitleLanguage> languages) {
    std::string text = std::string(title) + "\n";
    for (const tools::QualityChoice& choice : choices) {
        text += "  " + tools::choice_label(choice) + size_part(choice.size, choice.approx) + "    -f \"" + choice.selector + "\"\n";
    }
    // Without languages the heading is left out as well.
    if (languages.empty()) return text;
    text += i18n::tr("subtitles:") + "\n";
    for (const tools::SubtitleLanguage& language : languages) {
        text += "  " + language.name + "    --subs " + language.code + (language.automatic ? "  --auto-subs" : "") +
                "\n";
    }
    return text;
}

std::string list_text(const tools::PlaylistSummary& list) {
    const std::string text =
        list.count ? i18n::format_named(i18n::tr_n(*list.count, "{title}: a list of videos, {n} video; see playlist-info",
                                                   "{title}: a list of videos, {n} videos; see playlist-info"),
                                        {{"title", list.title}})
                   : i18n::format_named(i18n::tr("{title}: a list of videos; see playlist-info"), {{"title", list.title}});
    return text + "\n";
}

nlohmann::json list_json(const tools::PlaylistSummary& list) {
    return {{"list", list.title}, {"total", list.count ? nlohmann::json(*list.count) : nlohmann::json(nullptr)}};
}

// With samples at 0, 0.5, 1 and 1.5 seconds of 0, 100, 200 and 300 bytes, the last call drops the
// first sample, as the second is already a full second old. The speed is then (300 - 100) / 1 =
// 200 bytes a second. Two samples are kept however far apart they are, so after a long gap the
// speed is the average over that gap.
void RecentSpeed::add(Clock::time_point when, std::uint64_t bytes) {
    // Compared before the samples can be cleared and the new one is added. A first sample, an
    // equal count and a fresh lower count are no growth, and leave growing_speed_ as it was.
    const bool grew = !samples_.empty() && bytes > samples_.back().bytes;
    // A new format's fresh count starts the samples again.
    if (!samples_.empty() && bytes < samples_.back().bytes) samples_.clear();
    samples_.push_back({when, bytes});
    // Kept: the samples of the last second and the one before them.
    while (samples_.size() > 2 && samples_[1].when <= when - std::chrono::seconds(1)) samples_.pop_front();
    // Taken after the old samples are gone, so the remembered speed covers the same span as the
    // live one.
    if (grew) growing_speed_ = last_second();
}

double RecentSpeed::last_second() const {
    if (samples_.size() < 2) return 0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double seconds = std::chrono::duration<double>(last.when - first.when).count();
    // Two samples with the same time would divide by zero, hence the check. The subtraction can't
    // wrap, because add() clears the samples when the count falls.
    return seconds > 0 ? static_cast<double>(last.bytes - first.bytes) / seconds : 0;
}

// While a job runs, a stall brings the speed down to 0. Once it has ended, the remembered speed is
// given, so a final stretch without new bytes doesn't turn the last figure into 0.
double RecentSpeed::bytes_per_second(bool ended) const { return ended ? growing_speed_ : last_second(); }

// The carriage return writes over the line before, and the spaces at the end cover what a slightly
// longer one left behind.
std::string video_progress_line(const tools::VideoStatus& status, double bytes_per_second) {
    std::string line = "\r" + i18n::size_text(status.downloaded) + " / ";
    // A total of 0 is treated like an unknown one, which also keeps the division below from
    // dividing by zero.
    if (status.total && *status.total > 0) {
        // Whole-number division rounds down: 999 of 1000 gives 99, so 100% doesn't show before the
        // total is reached. More bytes than the total are held at 100.
        const auto percent = std::min<std::uint64_t>(100, status.downloaded * 100 / *status.total);
        line += i18n::size_text(*status.total) + " (" + i18n::format_percent(static_cast<double>(percent) / 100, 0) + ")";
    } else {
        line += "?";
    }
    const double speed = std::isfinite(bytes_per_second) && bytes_per_second > 0 ? bytes_per_second : 0;
    return line + "  " + i18n::speed_text(speed) + "      ";
}

nlohmann::json video_progress_event(const tools::VideoStatus& status) {
    // Cut to a whole number; a negative or unknown speed is none.
    constexpr double most = 1.8e19;  // below 2^64
    // The cap comes before the cast below, since casting a double that doesn't fit the integer
    // type is undefined. NaN and infinity fail isfinite and become 0.
    const double speed = std::isfinite(status.speed) && status.speed > 0 ? std::min(status.speed, most) : 0;
    // A known total of 0 is printed as 0 here, where the progress line shows "?".
    return {{"downloaded", status.downloaded},
            {"event", "progress"},
            {"size", status.total ? nlohmann::json(*status.total) : nlohmann::json(nullptr)},
            {"speed", static_cast<std::uint64_t>(speed)}};
}

std::string video_done_text(const std::filesystem::path& video, const tools::VideoStatus& status) {
    const auto saved = [](const std::filesystem::path& path) {
        return i18n::format_named(i18n::tr("saved {path}"), {{"path", path.string()}}) + "\n";
    };
    std::string text = saved(video);
    for (const std::filesystem::path& subtitle : status.sidecars) text += saved(subtitle);
    // An entry with second_try did arrive, as a file beside the video, so it gets its own wording
    // instead of a reason.
    for (const tools::SubtitleResult& problem : status.subtitles) {
        text +=
            problem.second_try
                ? i18n::format_named(
                      i18n::tr("subtitles in {language} ({code}) came on a second try: beside the "
                               "video, not in it"),
                      {{"language", problem.name}, {"code", problem.language}})
                : i18n::format_named(
                      i18n::tr("subtitles in {language} ({code}) couldn't be downloaded: {reason}"),
                      {{"language", problem.name},
                       {"code", problem.language},
                       {"reason", subtitle_problem_reason(problem)}});
        text += "\n";
    }
    return text;
}

// "subtitles" lists the files in status.sidecars, while status.subtitles goes into
// "subtitle_problems".
nlohmann::json video_done_event(const std::filesystem::path& video, const tools::VideoStatus& status) {
    nlohmann::json subtitles = nlohmann::json::array();
    for (const std::filesystem::path& subtitle : status.sidecars) subtitles.push_back(subtitle.string());
    return {{"event", "done"},
            {"path", video.string()},
            {"subtitle_problems", subtitle_problems_json(status.subtitles)},
            {"subtitles", std::move(subtitles)}};
}

}  // namespace harvel::cli
