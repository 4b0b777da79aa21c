/*
 * Turns a subtitle choice into yt-dlp arguments and turns yt-dlp's error lines back into a list of
 * failed languages. The two ends meet in the retry: languages taken from subtitle_failures go into
 * subtitle_retry_args, which builds on subtitle_args, after wait_unless_cancelled has let the
 * delay pass. The functions keep no state of their own except the delay, which is read from the
 * environment on first use. The wait shares the job's status with other threads and so takes its
 * mutex for each look.
 */
#include "tools/videojob/subtitle_options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/naming/unicode_text.h"

namespace harvel::tools {
namespace {

// The text up to the opening quote; what follows it, up to the next quote, is the language.
constexpr std::string_view failure_marker = "Unable to download video subtitles for '";
constexpr auto cancel_look = std::chrono::milliseconds(100);

// Either sign is enough, and the words match in any case: "HTTP Error 429: Too Many Requests" has
// both.
bool is_too_many_requests(std::string_view reason) {
    return reason.find("429") != std::string_view::npos ||
           engine::ascii_lower(reason).find("too many requests") != std::string::npos;
}

}  // namespace

// An empty choice gives no arguments at all. The languages en and de with embedding and ffmpeg
// give --sub-langs en,de --sub-format srt/best --convert-subs srt --embed-subs --ignore-errors.
ArgumentList subtitle_args(const SubtitleChoice& subs, bool has_ffmpeg) {
    if (subs.langs.empty()) return {};
    std::string languages;
    if (subs.langs.size() == 1 && subs.langs[0] == "all") {
        // The live chat replay is listed among the subtitles on some pages but is no text track,
        // so "all" leaves it out.
        languages = "all,-live_chat";
    } else {
        for (const std::string& code : subs.langs) languages += (languages.empty() ? "" : ",") + code;
    }
    ArgumentList args;
    if (subs.automatic) {
        args.push_back("--write-auto-subs");
    } else if (!(subs.embed && has_ffmpeg)) {
        // Not added when embedding, because --embed-subs below already makes yt-dlp fetch the
        // subtitles.
        args.push_back("--write-subs");
    }
    args.insert(args.end(), {"--sub-langs", languages});
    if (has_ffmpeg) {
        // Converting needs ffmpeg. Without it the best that can be done is to ask for srt first,
        // then vtt, then whatever there is.
        args.insert(args.end(), {"--sub-format", "srt/best", "--convert-subs", "srt"});
        if (subs.embed) args.push_back("--embed-subs");
    } else {
        args.insert(args.end(), {"--sub-format", "srt/vtt/best"});
    }
    // A language that fails must not end the video's download; it shows up in the error lines
    // instead.
    args.push_back("--ignore-errors");
    return args;
}

ArgumentList subtitle_retry_args(const SubtitleRetryOptions& options, const std::vector<std::string>& languages) {
    ArgumentList args = options.base;
    args.push_back("--skip-download");
    // With --skip-download there is no video to embed into, so the subtitles come as files.
    const ArgumentList subs =
        subtitle_args({.langs = languages, .automatic = options.automatic, .embed = false}, options.has_ffmpeg);
    args.insert(args.end(), subs.begin(), subs.end());
    return args;
}

std::vector<SubtitleFailure> subtitle_failures(const std::vector<std::string>& error_lines) {
    std::vector<SubtitleFailure> failures;
    for (const std::string& line : error_lines) {
        const std::size_t at = line.find(failure_marker);
        if (at == std::string::npos) continue;
        const std::size_t start = at + failure_marker.size();
        const std::size_t quote = line.find('\'', start);
        if (quote == std::string::npos) continue;
        // The line "Unable to download video subtitles for 'en': HTTP Error 404" gives the
        // language en and the reason "HTTP Error 404".
        std::string language = line.substr(start, quote - start);
        std::string_view reason = std::string_view(line).substr(quote + 1);
        while (reason.starts_with(':')) reason.remove_prefix(1);
        reason = engine::trim_white_space(reason);
        // One entry for each language: the first line about it wins, and later ones are dropped.
        if (std::ranges::any_of(failures, [&](const SubtitleFailure& f) { return f.language == language; })) continue;
        failures.push_back({std::move(language),
                            is_too_many_requests(reason) ? std::nullopt : std::optional<std::string>(reason)});
    }
    return failures;
}

std::uint64_t subtitle_retry_delay_of(const char* value) {
    if (!value) return default_subtitle_retry_secs;
    std::string_view text(value);
    if (text.starts_with('+')) text.remove_prefix(1);
    // "+5" gives 5 and "0" gives no wait, while "", "-1", "++5" and "5s" give the default.
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return default_subtitle_retry_secs;
    }
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Digits too many for 64 bits end here and give the default too.
    if (error != std::errc() || end != text.data() + text.size()) return default_subtitle_retry_secs;
    return seconds;
}

std::uint64_t subtitle_retry_delay() {
    static const std::uint64_t seconds = subtitle_retry_delay_of(std::getenv("QRV_SUBS_RETRY_SECS"));
    return seconds;
}

std::string subtitle_display_name(const nlohmann::json& info, std::string_view code) {
    for (const char* group : {"subtitles", "automatic_captions"}) {
        if (!info.is_object() || !info.contains(group) || !info[group].is_object()) continue;
        const auto& tracks = info[group];
        const auto entry = tracks.find(code);
        // Only the first track of a language is looked at. A missing entry or name moves on to the
        // next group, but a blank name settles on the code at once.
        if (entry == tracks.end() || !entry->is_array() || entry->empty() || !(*entry)[0].is_object()) continue;
        const auto name = (*entry)[0].find("name");
        if (name == (*entry)[0].end() || !name->is_string()) continue;
        const std::string_view trimmed = engine::trim_white_space(name->get_ref<const std::string&>());
        return trimmed.empty() ? std::string(code) : std::string(trimmed);
    }
    return std::string(code);
}

bool wait_unless_cancelled(std::uint64_t seconds, SharedStatus& status) {
    const auto start = std::chrono::steady_clock::now();
    // A delay beyond the clock's range waits until a cancel.
    const auto most = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::time_point::max() -
                                                                       start);
    // Adding such a delay to the start would overflow the clock, so the end is the clock's last
    // moment instead.
    const bool forever = seconds >= static_cast<std::uint64_t>(most.count());
    const auto end = forever ? std::chrono::steady_clock::time_point::max()
                             : start + std::chrono::seconds(static_cast<std::int64_t>(seconds));
    while (std::chrono::steady_clock::now() < end) {
        {
            // The lock is held for the look only, never during the sleep, so other threads can set
            // the cancel.
            std::lock_guard lock(status.mutex);
            if (status.status.cancelled()) return false;
        }
        // The last sleep is cut to the time left: 250 ms before the end it sleeps about 100, 100
        // and 50 ms.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(cancel_look, end - std::chrono::steady_clock::now()));
    }
    // One more look, for a cancel during the last sleep or with a delay of zero, when the loop
    // never runs.
    std::lock_guard lock(status.mutex);
    return !status.status.cancelled();
}

}  // namespace harvel::tools
