/*
 * Turns a video request into the argument lists of separate yt-dlp runs, and later reads the
 * output path back out of such a list to find what a run left on disk. The "-o" element ties the
 * two halves together: the builder doubles each "%" of the name and adds the extension field, and
 * the reader undoes just that. Lists are checked before they move into the job, so a refused
 * argument yields an error and no half-built job. The chapter switch and the file name counter are
 * shared by the whole process and therefore atomic.
 */
#include "tools/videojob/job_arguments.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "platform/programs/run_to_end.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/ytdlp_lookup.h"
#include "tools/video/job_files.h"
#include "tools/video/selectors.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

// The builder writes this ending and output_folder_and_stem requires it, so both must change
// together.
constexpr std::string_view ext_suffix = ".%(ext)s";

// The video and sound extensions a finished download may carry, in the
// order a tie between equal times goes to the later one.
constexpr std::array<std::string_view, 15> saved_extensions{"mp4", "mkv", "webm", "mov", "m4v",  "m4a", "mp3", "opus",
                                                            "ogg", "oga", "flac", "wav", "aac", "flv", "3gp"};

// Held inside a function so that it exists from its first use, even when that comes while other
// statics are still being set up.
std::atomic<bool>& chapters_switch() {
    static std::atomic<bool> on{true};
    return on;
}

// In an output template yt-dlp takes "%" for the start of a field, so a literal one is doubled:
// "50% off" becomes "50%% off".
std::string escaped_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

void append(ArgumentList& to, const ArgumentList& more) { to.insert(to.end(), more.begin(), more.end()); }

// Stops at the first refused argument and hands back its error.
std::expected<void, ProcError> check_all(const ArgumentList& arguments) {
    for (const std::string& argument : arguments) {
        if (auto checked = check_argument(argument); !checked) return std::unexpected(std::move(checked.error()));
    }
    return {};
}

}  // namespace

// Relaxed order is enough, because the flag stands alone and no other data is published through
// it.
void set_embed_chapters(bool on) { chapters_switch().store(on, std::memory_order_relaxed); }
bool embed_chapters() { return chapters_switch().load(std::memory_order_relaxed); }

ArgumentList limit_rate_args(std::optional<std::uint64_t> limit) {
    if (!limit) return {};
    return {"--limit-rate", std::to_string(*limit)};
}

std::expected<JobArguments, ProcError> build_job_arguments(const VideoJobRequest& request,
                                                           const std::filesystem::path& work) {
    if (auto page = check_argument(request.page); !page) return std::unexpected(std::move(page.error()));
    // Made absolute where possible, so that "-o" does not depend on the folder yt-dlp is started
    // in.
    const std::filesystem::path folder = platform::absolute_or_given(request.folder);
    // Measured with the plain name, not the escaped one: the doubled "%" exists only in the
    // argument, and the file on disk has the single one.
    if (!engine::path_fits(folder, request.name)) {
        return std::unexpected(ProcError{ProcError::PathTooLong{folder / request.name}});
    }
    const std::string output = (folder / (escaped_name(request.name) + std::string(ext_suffix))).string();

    JobArguments job;
    const auto conversion = parse_audio_choice(request.selector);
    std::string format;
    if (conversion) {
        // The best sound-only format, or the best combined one where the page has no separate
        // sound. The expected size stays empty here, as it would not describe the converted file.
        format = "ba/b";
    } else {
        format = request.ffmpeg ? request.selector : prefer_non_hls(request.selector);
        job.expected_size = request.expected_size;
    }
    const bool wants_subtitles = !conversion && !request.subs.langs.empty();

    // The same selector and output path as the download, without the progress and print options
    // whose lines only the download run needs.
    ArgumentList resolution{"-f", format, "-o", output, "--no-playlist"};
    // "--print" makes yt-dlp quiet, so "--progress" is needed to get progress at all, and
    // "--newline" puts each update on a line of its own for a reader that goes line by line.
    ArgumentList download{"-f",
                          format,
                          "-o",
                          output,
                          "--no-playlist",
                          "--newline",
                          "--progress",
                          "--continue",
                          "--no-mtime",
                          "--progress-template",
                          std::string(progress_template),
                          "--print",
                          std::string(file_template),
                          "--print",
                          std::string(choice_template),
                          "--print",
                          std::string(post_process_template)};
    ArgumentList subtitle_base{"-o", output, "--no-playlist"};
    append(download, limit_rate_args(request.speed_limit));
    if (!conversion) {
        append(download, subtitle_args(request.subs, request.ffmpeg.has_value()));
    } else {
        append(download, {"-x", "--audio-format", conversion->codec});
        if (conversion->quality) append(download, {"--audio-quality", *conversion->quality});
        append(resolution, {"-x", "--audio-format", conversion->codec});
    }
    // Embedding is ffmpeg's work, so without it the switch has no effect; sound conversions never
    // get the option.
    if (!conversion && embed_chapters() && request.ffmpeg) download.push_back("--embed-chapters");

    // Built once and appended to all the lists, so that every run of the job sees the page with
    // the same cookies and context.
    auto common = ytdlp_common_args(request.page_context, request.page, work);
    if (!common) return std::unexpected(std::move(common.error()));
    append(subtitle_base, common->args);
    append(download, common->args);
    append(resolution, common->args);
    job.lookup = common->args;
    // Moved into the job because the runs start after this function has returned and still need
    // the file.
    if (common->cookie_file) job.cookie_file.emplace(std::move(*common->cookie_file));

    // A bare "ffmpeg" has no parent path and gets no option, which leaves the search to yt-dlp;
    // "/opt/tools/ffmpeg" gives the location "/opt/tools". The subtitle run merges nothing, so it
    // gets the location alone.
    if (request.ffmpeg && request.ffmpeg->has_parent_path()) {
        const std::string location = request.ffmpeg->parent_path().string();
        append(download, {"--ffmpeg-location", location, "--merge-output-format", "mp4"});
        append(resolution, {"--ffmpeg-location", location, "--merge-output-format", "mp4"});
        append(subtitle_base, {"--ffmpeg-location", location});
    }
    if (request.stream_setup) {
        download.push_back("--hls-prefer-native");
        resolution.push_back("--hls-prefer-native");
    }
    if (wants_subtitles) {
        // Checked while the list is still whole, since the next statement moves it away.
        if (auto checked = check_all(subtitle_base); !checked) return std::unexpected(std::move(checked.error()));
        job.subtitles = SubtitleRetryOptions{.base = std::move(subtitle_base),
                                             .automatic = request.subs.automatic,
                                             .embed = request.subs.embed && request.ffmpeg.has_value(),
                                             .has_ffmpeg = request.ffmpeg.has_value()};
    }
    if (auto checked = check_all(download); !checked) return std::unexpected(std::move(checked.error()));
    // Checked even when the list is not kept, so a request is refused alike with and without a
    // stream setup.
    if (auto checked = check_all(resolution); !checked) return std::unexpected(std::move(checked.error()));
    // yt-dlp leaves a file alone that was there before its run; "force" has it repaired too, which
    // matters when the program has fetched the streams itself. These fixed words come after the
    // check and need none.
    if (request.stream_setup) {
        append(download, {"--fixup", "force"});
        job.resolution = std::move(resolution);
    }
    job.download = std::move(download);
    return job;
}

ArgumentList with_format_selector(const ArgumentList& arguments, std::string_view selector) {
    ArgumentList changed = arguments;
    const auto f = std::ranges::find(changed, "-f");
    // A "-f" at the very end has no value to replace, and the list comes back unchanged.
    if (f != changed.end() && f + 1 != changed.end()) *(f + 1) = std::string(selector);
    return changed;
}

std::optional<std::pair<std::filesystem::path, std::string>> output_folder_and_stem(const ArgumentList& arguments) {
    const auto o = std::ranges::find(arguments, "-o");
    if (o == arguments.end() || o + 1 == arguments.end()) return std::nullopt;
    const std::filesystem::path output(*(o + 1));
    const std::string name = output.filename().string();
    // Only the shape the builder writes is accepted: a folder, then a name with the extension
    // field at its end. Any other template gives none instead of a guessed stem.
    if (name.empty() || !name.ends_with(ext_suffix) || !output.has_parent_path()) return std::nullopt;
    std::string stem;
    const std::string_view escaped = std::string_view(name).substr(0, name.size() - ext_suffix.size());
    // Skipping the second "%" of a pair keeps it from starting another pair: "50%% off" gives "50%
    // off" and "%%%%" gives "%%". A lone "%" stays as it is.
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        stem += escaped[i];
        if (escaped[i] == '%' && i + 1 < escaped.size() && escaped[i + 1] == '%') ++i;
    }
    return std::pair{output.parent_path(), std::move(stem)};
}

// Tries exact names only, so a part file such as "clip.f137.mp4" is never taken for the stem
// "clip". With clip.mp4 and clip.m4a of the same time, clip.m4a wins, as it comes later in the
// list.
std::optional<std::filesystem::path> find_saved_file(const ArgumentList& arguments) {
    const auto place = output_folder_and_stem(arguments);
    if (!place) return std::nullopt;
    std::optional<std::filesystem::path> best;
    std::optional<std::filesystem::file_time_type> best_time;
    for (const std::string_view ext : saved_extensions) {
        const auto path = place->first / (place->second + "." + std::string(ext));
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        const auto time = std::filesystem::last_write_time(path, error);
        const std::optional<std::filesystem::file_time_type> known =
            error ? std::nullopt : std::optional(time);
        // A later extension wins between equal ranks; no time ranks lowest.
        if (!best || (known && (!best_time || *known >= *best_time)) || (!known && !best_time)) {
            best = path;
            best_time = known;
        }
    }
    return best;
}

// The stem is lowered and given its dot, "Clip" becoming "clip.", so that "Clip 2.mp4" does not
// pass as a file of "Clip". Results come in the order the folder lists them, unsorted.
std::vector<std::filesystem::path> job_leftovers(const std::filesystem::path& folder, std::string_view stem,
                                                 bool wide) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = engine::ascii_lower(stem) + ".";
    std::error_code error;
    // The error-code forms keep a missing or unreadable folder from throwing: the walk ends and
    // what was found so far is returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (is_job_leftover(it->path().filename().string(), prefix, wide)) found.push_back(it->path());
    }
    return found;
}

// The process id keeps programs sharing the work folder apart, the counter the calls within one:
// process 4711 gets "qrv-video-4711-0.json" first, then "-1". Only the path is made here, not the
// file.
std::filesystem::path temp_info_path(const std::filesystem::path& work) {
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t n = counter.fetch_add(1);
    return work / ("qrv-video-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json");
}

ArgumentList args_for_cookie_mode(bool no_cookies, const ArgumentList& arguments) {
    return no_cookies ? without_browser_cookies(arguments) : arguments;
}

}  // namespace harvel::tools
