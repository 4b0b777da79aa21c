/*
 * Runs one video job from look-up to finished file, in attempts that each start with fresh facts.
 * An attempt looks the page up, filters its servers, writes the info file, may fetch the streams
 * itself, and lets yt-dlp download or finish the file. It ends either with an AttemptEnd, after
 * which nothing more is done, or with an error text, which recover answers by changing DriverState
 * for the next attempt or by giving up. The job's status is shared with other threads, so it is
 * written under its mutex, and a cancel already recorded there is not overwritten by a failure.
 */
#include "tools/videojob/video_driver.h"

#include <algorithm>
#include <set>
#include <utility>
#include <variant>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "json/bounded_json.h"
#include "logging/logger.h"
#include "tools/proc/cookie_args.h"
#include "tools/proc/tool_signs.h"
#include "tools/proc/ytdlp_lookup.h"
#include "tools/servers/media_hosts.h"
#include "tools/servers/server_filter.h"
#include "tools/streams/format_streams.h"
#include "tools/video/choices.h"
#include "tools/video/video_details.h"
#include "tools/videojob/direct_playlist.h"
#include "tools/videojob/finished_file.h"
#include "tools/videojob/info_runs.h"
#include "tools/videojob/job_reports.h"
#include "tools/videojob/stream_download.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

constexpr std::string_view video_log_target = "qrv_tools::video";

// A failure the driver answers by a new look-up, as the row's log says it.
std::string looking_again_text(std::string_view error) {
    return i18n::format_named(i18n::tr("{error}; looking the page up again"), {{"error", error}});
}

// What lasts across attempts; every flag moves one way only.
struct DriverState {
    // The latest failure's text; the job shows it if no attempt is left.
    std::string last_error;
    // Picks the cookie mode of the arguments in later look-ups and downloads.
    bool no_cookies = false;
    // Set together with no_cookies. It keeps the cookie rules from firing twice and adds a line to
    // the log once the file is made.
    bool cookies_dropped = false;
    bool filter_on = true;
    // Spent by the first plain repeat of the look-up, whichever of the two rules in recover asks
    // for it.
    bool looked_again = false;
    // The selector with its heights loosened. Once set, the quality is not lowered again.
    std::optional<std::string> lowered;
    // Hosts that error texts named as unreachable; the set only grows, and each look-up's answer
    // is filtered by it.
    std::set<std::string> excluded;
    // The job's download arguments with any lowered selector in place. The cookie mode is not
    // applied here but to a copy in each attempt.
    ArgumentList download;
};

// Filled in by run_attempt and read by recover. An attempt that fails at its look-up leaves both
// false, so a failed look-up is not blamed on the server filter or the cookies.
struct AttemptFacts {
    bool filtered = false;
    bool cookies_not_needed = false;
};

// How an attempt ended when it did not fail with a text.
enum class AttemptEnd { Done, Stopped, JobEnded };
using AttemptOutcome = std::variant<AttemptEnd, std::string>;

bool passes_browser_cookies(const VideoJobRecord& job) {
    return uses_browser_cookies(job.arguments.lookup, job.settings.cookie_browser);
}

std::vector<std::string> languages_of(const std::vector<SubtitleFailure>& failures) {
    std::vector<std::string> languages;
    for (const auto& failure : failures) languages.push_back(failure.language);
    return languages;
}

// C: failed subtitles noted, asked for once more after a refusal.
std::vector<SubtitleResult> subtitle_results(VideoJobRecord& job, const DriverState& state,
                                             const DownloadRunResult& run, const nlohmann::json& info,
                                             const InfoFile& info_file) {
    SharedStatus& status = *job.status;
    const auto first = subtitle_failures(run.lines);
    for (const auto& failure : first) {
        push_log_line(status, i18n::format_named(i18n::tr("Subtitles in {language} couldn't be downloaded: {reason}"),
                                                 {{"language", failure.language},
                                                  {"reason", failure.reason.value_or(i18n::tr(
                                                                 "the site refused (too many requests)"))}}));
    }
    if (first.empty()) return {};
    // Starts as a copy of the first failures, so without a retry, or when the retry run itself
    // fails, every language still counts as missing.
    std::vector<SubtitleFailure> second = first;
    const auto& retry = job.arguments.subtitles;
    if (retry) {
        const std::uint64_t delay = subtitle_retry_delay();
        push_log_line(status,
                      i18n::format_named(i18n::tr("Asking for the subtitles again in {seconds} s"),
                                         {{"seconds", i18n::format_integer(delay)}}));
        if (!wait_unless_cancelled(delay, status)) return {};
        const ArgumentList arguments =
            args_for_cookie_mode(state.no_cookies, subtitle_retry_args(*retry, languages_of(first)));
        // The attempt's info file serves again, so the page need not be looked up anew. No tracker
        // is given, as the video's own progress is already complete.
        const auto again = run_ytdlp_download(job.ytdlp, arguments, info_file.path(), job.settings, status, *job.child,
                                              nullptr);
        if (std::holds_alternative<RunStopped>(again)) return {};
        if (const auto* result = std::get_if<DownloadRunResult>(&again); result && result->succeeded()) {
            second = subtitle_failures(result->lines);
        }
    }
    std::vector<SubtitleResult> results;
    for (const auto& failure : first) {
        const std::string name = subtitle_display_name(info, failure.language);
        // If en and de failed first and only de fails again, en is logged as come and de is
        // reported with the reason of its second failure, which may differ from the first.
        const auto still = std::ranges::find(second, failure.language, &SubtitleFailure::language);
        if (still != second.end()) {
            results.push_back({failure.language, name, still->reason, false});
            continue;
        }
        push_log_line(status, i18n::format_named(i18n::tr("Subtitles in {language} came on the second try"),
                                                 {{"language", failure.language}}));
        // The retry never embeds, so a late subtitle is missing from the video although embedding
        // was asked for. The entry marked true tells that apart from a failure.
        if (retry && retry->embed) results.push_back({failure.language, name, failure.reason, true});
    }
    return results;
}

// D: a failed merge ends the job with what it left.
void end_after_merge_failure(VideoJobRecord& job, const ArgumentList& download, const DownloadRunResult& run) {
    kill_job_child(*job.child);
    // Collected before the lock is taken, so readers of the status do not wait for it.
    auto left = merge_leftovers(download, choice_format_ids(run.choice));
    std::lock_guard lock(job.status->mutex);
    VideoStatus& status = job.status->status;
    // A cancel that came in the meantime stands.
    if (status.cancelled()) return;
    status.speed = 0;
    status.merge_progress = MergeInactive{};
    status.leftovers = std::move(left);
    status.state = VideoFailed{run.error_text};
}

// E: the produced file checked, renamed when its container says so, reported.
void finish_file(VideoJobRecord& job, const DriverState& state, std::filesystem::path file,
                 const DownloadRunResult& run, std::vector<SubtitleResult> subtitles) {
    kill_job_child(*job.child);
    SharedStatus& shared = *job.status;
    // Without the second test a job that never passed browser cookies could claim to have done
    // without them.
    if (state.cookies_dropped && passes_browser_cookies(job)) {
        push_log_line(shared, i18n::tr("Downloaded without the browser's cookies"));
        logging::logger(video_log_target)->info("A video was downloaded without the browser's cookies");
    }
    // The path may change here, so everything after this line must use the new one.
    file = fix_container(file);
    if (state.lowered && run.choice) {
        push_log_line(shared, i18n::format_named(i18n::tr("Downloaded {quality} instead"), {{"quality", *run.choice}}));
    }
    report_finished_file(job, file, std::move(subtitles));
}

// A: the program fetches the streams itself; none: yt-dlp goes on (B),
// with `fetched` set when every stream is in its file.
std::optional<AttemptOutcome> download_streams_first(VideoJobRecord& job, const DriverState& state,
                                                     const InfoFile& info_file, bool& fetched) {
    SharedStatus& shared = *job.status;
    const ArgumentList resolution = args_for_cookie_mode(state.no_cookies, *job.arguments.resolution);
    // A failure here counts as a failed attempt, so its text goes to recover and not to yt-dlp's
    // own download.
    const auto resolved = resolve_formats(job.ytdlp, resolution, info_file.path(), job.settings);
    if (!resolved) return resolved.error();
    // The run above is handed neither the status nor the child slot, so a cancel during it is
    // noticed only now.
    if (job_cancelled(shared)) return AttemptEnd::Stopped;
    auto streams = streams_from_info(*resolved);
    // Stays empty when the streams were fetched here. Set, it says why yt-dlp has to download
    // them.
    std::optional<ToolDownloadReason> reason;
    if (!streams) {
        reason = streams.error();
    } else {
        const auto page = engine::Url::parse(job.page);
        if (!page) return std::string("not a web address");
        {
            std::lock_guard lock(shared.mutex);
            // An earlier attempt may have left its reason here.
            shared.status.tool_reason.reset();
            const TotalSize total = streams_total_size(streams->streams);
            // A sum that lacks one stream's size would be too small, so it is not shown. With all
            // sizes known, a single inexact one makes the total an estimate.
            if (total.complete) {
                shared.status.total = total.bytes;
                shared.status.total_estimated = std::ranges::any_of(
                    streams->streams, [](const Stream& stream) { return !stream.size_exact; });
            }
        }
        // The context holds this attempt's cookie mode, excluded servers and filter setting, so a
        // format asked for again during the download follows the same rules as the attempt itself.
        auto refetch = std::make_shared<const FormatRefetch>(
            [context = RefetchContext{.ytdlp = job.ytdlp,
                                      .page = job.page,
                                      .lookup = args_for_cookie_mode(state.no_cookies, job.arguments.lookup),
                                      .resolution = resolution,
                                      .excluded_servers = state.excluded,
                                      .filter_servers = state.filter_on,
                                      .settings = job.settings,
                                      .work = work_folder(),
                                      .servers = job.servers}](const std::string& format_id) {
                return refetch_format(context, format_id);
            });
        const auto outcome = download_streams(streams->streams, *job.runtime, *job.stream_options, *page, refetch,
                                              *job.control, status_reporter(shared));
        // Done for every outcome, before the returns below, so no way out skips the rows.
        settle_stream_rows(shared, std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
        fetched = std::holds_alternative<StreamsOutcome::Finished>(outcome.kind);
        // Only this outcome goes on to yt-dlp with a reason. A cancel or a failure ends the
        // attempt, and a finished fetch goes on without one.
        if (const auto* left = std::get_if<StreamsOutcome::LeftToTool>(&outcome.kind)) reason = left->reason;
        if (std::holds_alternative<StreamsOutcome::Cancelled>(outcome.kind)) return AttemptEnd::Stopped;
        if (const auto* failed = std::get_if<StreamsOutcome::Failed>(&outcome.kind)) return failed->text;
    }
    if (reason) {
        push_log_line(shared, i18n::format_named(i18n::tr("yt-dlp downloads this video itself: {reason}"),
                                                 {{"reason", reason->text()}}));
        std::lock_guard lock(shared.mutex);
        shared.status.tool_reason = *reason;
    }
    return std::nullopt;
}

// B to E: yt-dlp downloads, then the produced file is finished.
AttemptOutcome download_and_finish(VideoJobRecord& job, DriverState& state, const ArgumentList& download,
                                   const nlohmann::json& info, const InfoFile& info_file) {
    bool fetched = false;
    // The program's own download needs all four; a job that lacks one goes straight to yt-dlp.
    if (job.stream_setup && job.arguments.resolution && job.runtime && job.stream_options) {
        // A value ends the attempt. None means yt-dlp runs next in either case, to finish fetched
        // streams or to download them.
        if (auto ended = download_streams_first(job, state, info_file, fetched)) return std::move(*ended);
    }
    // After the program's own download yt-dlp only finishes the file: its
    // progress over the files already there would move the figure back.
    ProgressTracker tracker(job.arguments.expected_size);
    const auto outcome = run_ytdlp_download(job.ytdlp, download, info_file.path(), job.settings, *job.status,
                                            *job.child, fetched ? nullptr : &tracker);
    if (const auto* failed = std::get_if<RunNotStarted>(&outcome)) return failed->text;
    if (std::holds_alternative<RunStopped>(outcome)) return AttemptEnd::Stopped;
    const auto& run = std::get<DownloadRunResult>(outcome);
    std::optional<std::filesystem::path> produced;
    std::error_code error;
    // yt-dlp's word is checked on disk. With the error code given, a path that can't be examined
    // counts as no file instead of throwing.
    if (run.succeeded() && run.file && std::filesystem::is_regular_file(*run.file, error)) {
        produced = std::filesystem::path(*run.file);
    } else if (run.succeeded()) {
        if (!find_saved_file(download)) {
            return run.file ? i18n::tr("yt-dlp said it saved the file, but it isn't there")
                            : i18n::tr("yt-dlp didn't say where it saved the file");
        }
        produced = find_saved_file(download);
        if (!produced) return i18n::tr("the saved file vanished before Harvel could take it");
    } else if (run.merge_file) {
        // The unfinished merge file goes before the leftovers are gathered.
        std::filesystem::remove(*run.merge_file, error);
        end_after_merge_failure(job, download, run);
        // The failure is already in the status. A text returned here would go to recover and could
        // start the whole download again.
        return AttemptEnd::JobEnded;
    } else {
        return run.error_text;
    }
    // The path comes from yt-dlp: it must lie in the "-o" folder.
    const auto place = output_folder_and_stem(download);
    // Without a known "-o" folder nothing can be checked, so the file is refused just like one
    // outside it.
    const auto inside = place ? inside_folder(*produced, place->first) : std::nullopt;
    if (!inside) {
        return i18n::format_named(i18n::tr("yt-dlp saved the file outside its folder: {path}"),
                                  {{"path", produced->string()}});
    }
    // Must come before finish_file, which ends the child slot's run and hands the results over
    // with the file.
    auto subtitles = subtitle_results(job, state, run, info, info_file);
    finish_file(job, state, *inside, run, std::move(subtitles));
    return AttemptEnd::Done;
}

// The cached look-up's answer while it still offers the chosen quality;
// waited for in 100 ms steps that look for a cancel.
std::optional<LookedUpInfo> cached_info(VideoJobRecord& job, std::chrono::steady_clock::duration limit) {
    // Taken out of the job, so only the first attempt can use it. A retry answers a failure and
    // needs a fresh look-up.
    std::optional<CachedLookup> cached = std::exchange(job.cached, std::nullopt);
    if (!cached || !cached->lookup) return std::nullopt;
    // The limit counts from when the look-up began, not from now: with a limit of 30 s and a start
    // 20 s ago, at most 10 s are waited.
    const auto answer = cached->lookup->wait(cached->lookup->started() + limit,
                                             [&] { return job_cancelled(*job.status); });
    if (answer.state != LookupState::Done || !answer.info_json) return std::nullopt;
    const auto details = parse_video_info(*answer.info_json);
    if (!details) return std::nullopt;
    const auto choices = video_choices(*details, cached->can_merge);
    const bool offered = std::ranges::any_of(choices, [&](const QualityChoice& choice) {
        // Both must match, since the same label can stand for another selector once the page's
        // formats have changed.
        return choice.selector == cached->selector && choice_label(choice) == cached->label;
    });
    if (!offered) return std::nullopt;
    // Parsed a second time because the later steps need the whole document, not just the details
    // read from it.
    auto info = json::parse_bounded_json(*answer.info_json);
    if (!info) return std::nullopt;
    return LookedUpInfo{std::move(*info), answer.without_cookies};
}

AttemptOutcome run_attempt(VideoJobRecord& job, DriverState& state, AttemptFacts& facts) {
    SharedStatus& shared = *job.status;
    // A placeholder that one of the two branches below replaces.
    std::expected<LookedUpInfo, std::string> looked = std::unexpected(std::string());
    if (auto cached = cached_info(job, job.cached_limit)) {
        looked = std::move(*cached);
    } else {
        // The wait for the cached answer also ends on a cancel, and a new look-up must not start
        // then.
        if (job_cancelled(shared)) return AttemptEnd::Stopped;
        looked = look_up_video_info(job.ytdlp, job.page, args_for_cookie_mode(state.no_cookies, job.arguments.lookup),
                                    job.settings);
    }
    if (!looked) return looked.error();
    nlohmann::json& info = looked->info;
    const bool youtube = is_youtube_address(job.page);
    const bool passes = passes_browser_cookies(job);
    if (looked->cookies_dropped && !state.cookies_dropped) {
        push_log_line(shared, i18n::tr("The site refused the look-up with the browser's cookies, or offered no "
                                       "format with them; looked the page up without them"));
        // On YouTube the rest of the job goes on without cookies. On other sites the download
        // keeps its cookie mode, even though this look-up did without them.
        if (youtube && passes) state.no_cookies = state.cookies_dropped = true;
    }
    // Worked out after the drop above, so it is false once the cookies are gone. It lets recover
    // try without them only when a YouTube video is not restricted and cookies were in fact
    // passed.
    facts.cookies_not_needed = !state.cookies_dropped && passes && youtube && !restricted_availability(info);
    const ArgumentList download = args_for_cookie_mode(state.no_cookies, state.download);

    // Must run before the info is written below, because yt-dlp is to see the filtered formats and
    // addresses.
    const auto filtered = filter_by_reachable_servers(info, state.excluded, state.filter_on, job.settings.network,
                                                      job.servers);
    for (const auto& [from, to] : filtered.rerouted) {
        push_log_line(shared, i18n::format_named(i18n::tr("The server {from} can't be reached; downloading from {to}"),
                                                 {{"from", from}, {"to", to}}));
    }
    if (!filtered.left_out.empty()) {
        std::string labels;
        for (const auto& label : filtered.left_out) labels += (labels.empty() ? "" : ", ") + label;
        push_log_line(shared, i18n::format_named(
                                  i18n::tr("Not served by the servers this computer can reach, so left out: {qualities}"),
                                  {{"qualities", labels}}));
    }
    // True only if the filter changed something. Otherwise a new look-up or turning the filter off
    // would not help, and recover relies on that.
    facts.filtered = !filtered.rerouted.empty() || !filtered.left_out.empty();

    // The file has to last through download_and_finish, where both the download and the subtitle
    // retry read it.
    auto file = InfoFile::write(temp_info_path(work_folder()), info.dump());
    if (!file) return file.error();
    return download_and_finish(job, state, download, info, *file);
}

// The first rule that fits the failure; false: give up.
bool recover(VideoJobRecord& job, DriverState& state, const AttemptFacts& facts, const std::string& text) {
    SharedStatus& shared = *job.status;
    kill_job_child(*job.child);
    // Stored before any rule is tried, so giving up at any point shows the newest error.
    state.last_error = text;
    std::set<std::string> named;
    for (const auto& host : servers_in_error_text(text, job.servers.host_suffix)) {
        // A host already excluded is no news. Counting it again would repeat the same answer until
        // the attempts run out.
        if (!state.excluded.contains(host)) named.insert(host);
    }
    if (!named.empty() && state.filter_on) {
        for (const auto& host : named) {
            push_log_line(shared, i18n::format_named(
                                      i18n::tr("The server {host} couldn't be reached; looking the page up again without it"),
                                      {{"host", host}}));
        }
        state.excluded.insert(named.begin(), named.end());
        return true;
    }
    // Fires once at most, as cookies_dropped makes cookies_not_needed false in the next attempt.
    if (facts.cookies_not_needed && bot_check_text(text)) {
        state.no_cookies = true;
        push_log_line(shared, i18n::format_named(i18n::tr("{error}; YouTube refused the video with the browser's "
                                                          "cookies: looking it up again without them, as a private "
                                                          "window would"),
                                                 {{"error", text}}));
        logging::logger(video_log_target)
            ->info("YouTube refused a video's streams with the browser's cookies ({}); trying without them", text);
        state.cookies_dropped = true;
        return true;
    }
    // A missing format is answered in steps: a new look-up if the filter took something out, then
    // a lower quality, then the page's own servers. Each step sets a flag, so the next such
    // failure moves on to the following one.
    const bool unavailable = is_format_unavailable(text);
    if (unavailable && facts.filtered && !state.looked_again) {
        push_log_line(shared, looking_again_text(text));
        state.looked_again = true;
        return true;
    }
    if (unavailable && !state.lowered) {
        const auto f = std::ranges::find(state.download, "-f");
        // Only a selector with an exact height can be lowered; other selectors fall through to the
        // next step.
        if (f != state.download.end() && f + 1 != state.download.end() &&
            (f + 1)->find("[height=") != std::string::npos) {
            std::string lowered = *(f + 1);
            // "bv*[height=1080]+ba" becomes "bv*[height<=1080]+ba". The 8 characters found grow to
            // 9, so the search goes on 9 further, just past the new text.
            for (std::size_t at = 0; (at = lowered.find("[height=", at)) != std::string::npos; at += 9) {
                lowered.replace(at, 8, "[height<=");
            }
            // Tried by yt-dlp only if nothing before it fits: the best video with the best audio
            // at any height, then the best video alone.
            lowered += "/bv*+ba/bv*";
            push_log_line(shared, i18n::tr("The chosen quality isn't offered by the servers this computer can reach; "
                                           "downloading the nearest quality below it"));
            state.download = with_format_selector(state.download, lowered);
            state.lowered = std::move(lowered);
            return true;
        }
    }
    if (unavailable) {
        // Nothing was filtered, so the page itself lacks the format and its own servers would not
        // help.
        if (!facts.filtered) return false;
        push_log_line(shared, i18n::tr("No video the servers this computer can reach serve is left; trying the "
                                       "page's own servers"));
        state.filter_on = false;
        return true;
    }
    // Any other error gets one new look-up, and only if the filter had a hand in it, unless the
    // missing-format rule has already used it.
    if (facts.filtered && !state.looked_again) {
        push_log_line(shared, looking_again_text(text));
        state.looked_again = true;
        return true;
    }
    return false;
}

}  // namespace

void run_video_job(VideoJobRecord& job) {
    // Tried before yt-dlp is asked for, so a direct playlist can end the job without it. Any other
    // answer goes on to the usual way.
    if (is_direct_playlist(job) && run_direct_playlist(job) == DirectEnd::Ended) return;
    if (job.ytdlp.empty()) {
        std::lock_guard lock(job.status->mutex);
        if (!job.status->status.cancelled()) job.status->status.state = VideoFailed{i18n::tr("yt-dlp is not installed")};
        return;
    }
    DriverState state;
    state.download = job.arguments.download;
    // The bound holds even while recover keeps finding an answer. After the last attempt the loop
    // simply ends and the newest error is shown.
    for (int attempt = 0; attempt < most_attempts; ++attempt) {
        AttemptFacts facts;
        const AttemptOutcome outcome = run_attempt(job, state, facts);
        // Done, stopped or already ended: the state is not touched again here.
        if (std::holds_alternative<AttemptEnd>(outcome)) return;
        const std::string& text = std::get<std::string>(outcome);
        if (!recover(job, state, facts, text)) break;
    }
    kill_job_child(*job.child);
    std::lock_guard lock(job.status->mutex);
    VideoStatus& status = job.status->status;
    // A cancelled job keeps that state instead of turning into a failed one.
    if (status.cancelled()) return;
    status.speed = 0;
    status.state = VideoFailed{state.last_error};
}

}  // namespace harvel::tools
