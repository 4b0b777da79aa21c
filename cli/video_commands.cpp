/*
 * Runs the two single-video commands as coroutines: one looks a page up and prints what it found,
 * the other downloads it and prints progress until the job ends. A download is prepared in one of
 * two ways: a playlist address goes to the job without a look-up, while another page is looked up
 * first for its title and for an address it may declare. Both ways fill in the same ConsoleVideo,
 * which is then started and followed to its last status. The StopRequest made first in each
 * command is shared by the steps after it.
 */
#include "cli/video_commands.h"

#include <asio/this_coro.hpp>
#include <memory>
#include <string>
#include <variant>

#include "cli/console_video_job.h"
#include "cli/download_inputs.h"
#include "cli/job_state_words.h"
#include "cli/output.h"
#include "cli/stop_request.h"
#include "cli/video_inputs.h"
#include "cli/video_json.h"
#include "cli/video_output.h"
#include "i18n/tr.h"
#include "model/network/tool_network.h"
#include "tools/hls/playlist_url.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/video/selectors.h"

namespace harvel::cli {
namespace {



// What a look-up found for the commands to print.
struct Found {
    // One of the two pointers is set and the other null. Both point into the DeclaredLookup they
    // came from, so they are good only while that answer lives and stays in place.
    const tools::VideoDetails* video = nullptr;  // none for a list
    const tools::PlaylistSummary* list = nullptr;
};

Found found_in(const tools::DeclaredLookup& answer) {
    if (const auto* list = std::get_if<tools::PlaylistSummary>(&answer.lookup.result)) return {nullptr, list};
    return {&std::get<tools::VideoDetails>(answer.lookup.result), nullptr};
}

// The advice and the declared line, on standard error.
void print_notes(const tools::VideoDetails& video, const tools::DeclaredLookup& answer) {
    if (video.js_runtime_trouble) print_err(js_runtime_notice() + "\n");
    if (answer.declared) print_err(declared_line(answer.declared->url));
}

// The look-up on the command's runtime, with its failure as the command's;
// a stop asked while it runs ends it and the command as stopped.
asio::awaitable<std::expected<tools::DeclaredLookup, CommandOutcome>> look_up(const CommandContext& context,
                                                                               const std::filesystem::path& ytdlp,
                                                                               const std::string& page,
                                                                               engine::DownloadOptions options,
                                                                               const StopRequest* stop = nullptr) {
    // The references are held across the suspension below, so the caller has to keep the arguments
    // alive until the look-up ends; both callers await it at once.
    if (!context.runtime)
        co_return std::unexpected(command_failure(i18n::tr("the command has no runtime")));
    auto answer = co_await lookup_video(*context.runtime, ytdlp, page, std::move(options),
                                        stop ? &stop->flag() : nullptr);
    // The stop is tested before the answer, so a look-up cut short is reported as stopped and not
    // as whatever error the cut caused. An answer that arrived anyway is dropped.
    if (stop && stop->asked()) co_return std::unexpected(command_failure(job_state_sentence(tools::VideoCancelled{})));
    if (!answer) co_return std::unexpected(command_failure(answer.error().text()));
    co_return std::move(*answer);
}

void print_video(const tools::VideoDetails& video, const tools::DeclaredLookup& answer, bool json) {
    // The choices depend on whether an ffmpeg is found at this moment, so the same video can list
    // differently on another machine.
    const auto choices = tools::video_choices(video, find_ffmpeg_program().has_value());
    const auto languages = tools::subtitle_languages(video, "en");
    // The JSON carries the notes as fields, "needs_js_runtime" and "declared" (null without one),
    // so nothing goes to standard error in this branch.
    if (json) {
        print_json({{"choices", choices_json(choices)},
                    {"declared", answer.declared ? nlohmann::json(answer.declared->url) : nlohmann::json(nullptr)},
                    {"needs_js_runtime", video.js_runtime_trouble},
                    {"subtitles", subtitles_json(languages)},
                    {"title", video.title}});
        return;
    }
    print_notes(video, answer);
    write_console({Stream::Out, video_text(video.title, choices, languages)});
}

// The extension the file name is chosen for: an audio choice whose codec is "mp3" gives "mp3", and
// a format that doesn't parse as audio counts as "mp4".
std::string file_extension(const std::string& format) {
    if (const auto audio = tools::parse_audio_choice(format)) return audio->codec;
    return "mp4";
}

// The job's end as the command's outcome, after its last progress.
CommandOutcome job_outcome(const tools::VideoStatus& status, bool json) {
    // The progress callback adds no newline after its line, so one is written here before the
    // result or the error.
    if (!json) print_err("\n");
    if (const auto* done = std::get_if<tools::VideoDone>(&status.state)) {
        if (json) {
            print_json(video_done_event(done->file, status));
        } else {
            write_console({Stream::Out, video_done_text(done->file, status)});
        }
        return {};
    }
    // Only a failure that names an overlong path gets a sentence of its own; other failures, and a
    // stopped job, fall through to the general sentence for their state.
    if (const auto* failed = std::get_if<tools::VideoFailed>(&status.state)) {
        if (const auto path = tools::long_path_in_error(failed->text)) {
            return command_failure(i18n::format_named(
                i18n::tr(
                    "the path is too long for this system with the files saved beside it: {path}"),
                {{"path", *path}}));
        }
    }
    return command_failure(job_state_sentence(status.state));
}

}  // namespace

asio::awaitable<CommandOutcome> run_video_info(CliCommand::VideoInfo info, CommandContext context) {
    // Made before the first look-up so that a stop asked early is still noticed. It has to outlive
    // the look-up, which is given a pointer to it.
    const StopRequest stop(co_await asio::this_coro::executor);
    const auto ytdlp = find_video_program();
    if (!ytdlp) co_return std::unexpected(ytdlp.error());
    auto answer = co_await look_up(context, *ytdlp, info.url, engine::DownloadOptions::defaults(), &stop);
    if (stop.asked()) co_return command_failure(job_state_sentence(tools::VideoCancelled{}));
    if (!answer) co_return std::move(answer.error());
    const Found found = found_in(*answer);
    if (found.list) {
        if (context.json) {
            print_json(list_json(*found.list));
        } else {
            write_console({Stream::Out, list_text(*found.list)});
        }
        co_return CommandOutcome{};
    }
    print_video(*found.video, *answer, context.json);
    co_return CommandOutcome{};
}

asio::awaitable<CommandOutcome> run_video_get(CliCommand::VideoGet get, CommandContext context) {
    const StopRequest stop(co_await asio::this_coro::executor);
    const engine::AdapterBinding binding = adapter_from_arg(get.adapter);
    // yt-dlp and the ffmpeg it starts go through the adapter too.
    if (get.adapter) model::set_tool_network(binding);
    tools::SubtitleChoice subs = subs_from_args(get.subs, get.auto_subs, get.embed_subs);
    // The empty fields are filled in by the branches below: stem by both, ytdlp where a program is
    // found, context only for a declared address.
    ConsoleVideo video{.ytdlp = {},
                       .page = get.url,
                       .format = get.format,
                       .folder = get.output,
                       .stem = {},
                       .ffmpeg = find_ffmpeg_program(),
                       .context = {},
                       .subs = std::move(subs),
                       .settings = tool_job_settings(context.runtime, get.connections, binding)};
    if (const auto playlist = tools::manifest::manifest_address(get.url)) {
        // A playlist given directly is read by the job itself: no look-up,
        // and yt-dlp only for what the program's own reader leaves to it.
        if (auto ytdlp = find_video_program()) video.ytdlp = std::move(*ytdlp);
        // An address that yields no title still needs a file name, so "video" stands in.
        const std::string title = tools::hls::url_title(*playlist).value_or("video");
        const std::string extension = file_extension(get.format);
        video.stem = video_file_stem(get.output, title, extension);
        // Lets the job choose the name again with its own test for earlier work. The captures are
        // copies because the closure moves into the job along with the video.
        video.own_name = [folder = get.output, title, extension](const tools::StemTest& own_work) {
            return video_file_stem(folder, title, extension, own_work);
        };
    } else {
        const auto ytdlp = find_video_program();
        // Without the program there is no look-up, so here its absence ends the command, unlike in
        // the playlist branch.
        if (!ytdlp) co_return std::unexpected(ytdlp.error());
        engine::DownloadOptions options = engine::DownloadOptions::defaults();
        // The look-up uses the same adapter as the download that follows it.
        options.adapter = binding;
        auto answer = co_await look_up(context, *ytdlp, get.url, std::move(options), &stop);
        if (!answer) co_return std::move(answer.error());
        const Found found = found_in(*answer);
        if (found.list)
            co_return command_failure(i18n::format_named(
                i18n::tr("the address is a list of videos ({title}): playlist-get downloads them"),
                {{"title", found.list->title}}));
        print_notes(*found.video, *answer);
        video.ytdlp = *ytdlp;
        video.stem = video_file_stem(get.output, found.video->title, file_extension(get.format));
        // The job then downloads the declared address in place of the page the user gave, with the
        // context made from the declaration. The stem set above still comes from the title found.
        if (answer->declared) {
            video.page = answer->declared->url;
            video.context = tools::declared_video_context(*answer->declared, {});
        }
    }
    // Last chance to stop before a job exists. The playlist branch has made no look-up that would
    // have noticed the request.
    if (stop.asked()) co_return command_failure(job_state_sentence(tools::VideoCancelled{}));
    auto job = start_console_video_job(std::move(video));
    if (!job) co_return command_failure(job.error().text());
    const bool json = context.json;
    // Held by shared_ptr so that copies of the callback add to one and the same measurement. JSON
    // output leaves it unused.
    auto speed = std::make_shared<RecentSpeed>();
    auto following = follow_video_job(*job, stop, [json, speed](const tools::VideoStatus& status) {
        if (json) {
            print_json(video_progress_event(status));
        } else {
            speed->add(RecentSpeed::Clock::now(), status.downloaded);
            // A state other than VideoRunning counts as ended, which the speed calculation is told
            // for the last line.
            const bool ended = !std::holds_alternative<tools::VideoRunning>(status.state);
            print_err(video_progress_line(status, speed->bytes_per_second(ended)));
        }
    });
    const tools::VideoStatus status = co_await std::move(following);
    co_return job_outcome(status, json);
}

}  // namespace harvel::cli
