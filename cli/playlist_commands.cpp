/*
 * Lists a playlist, or downloads its videos one after another, for the command line. Both commands
 * find the video program, start a listing and poll it until it reports that it is done; a stop
 * request cancels it, and is looked at before the listing's own error. The info command prints
 * entries as they come in and closes with a summary. The get command waits for the full list,
 * makes a folder named after it and runs one video job at a time there. A failed video is counted
 * and the next one still runs, while a cancelled one ends the command.
 */
#include "cli/playlist_commands.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/console_video_job.h"
#include "cli/job_state_words.h"
#include "cli/output.h"
#include "cli/stop_request.h"
#include "cli/video_inputs.h"
#include "engine/naming/sanitize.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/playlist/duration_text.h"
#include "tools/playlist/playlist_listing.h"
#include "tools/video/selectors.h"
#include "tools/work_folder.h"

namespace harvel::cli {
namespace {

// How often the console reads a listing.
constexpr std::chrono::milliseconds listing_step{300};


// An unknown number becomes JSON null, which a reader can tell from a real 0.
nlohmann::json or_null(const std::optional<std::uint64_t>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Pads on the left to `width` bytes: "12" at width 6 becomes four spaces and "12". Text already
// that wide is returned whole rather than cut, so "1234567" only pushes its column out. The width
// must stay below 64, the size of the buffer with its ending zero.
std::string right_aligned(const std::string& text, int width) {
    char line[64];
    std::snprintf(line, sizeof line, "%*s", width, text.c_str());
    return text.size() >= static_cast<std::size_t>(width) ? text : std::string(line);
}

void print_entry(const tools::PlaylistEntry& entry, bool json) {
    if (json) {
        print_json({{"duration", entry.duration ? nlohmann::json(*entry.duration) : nlohmann::json(nullptr)},
                    {"index", entry.index},
                    {"title", entry.title},
                    {"unavailable", entry.unavailable},
                    {"url", entry.url}});
        return;
    }
    // An unknown length still fills its column: "--:--" is five characters, padded to eight below,
    // so the titles stay lined up.
    const std::string duration = entry.duration ? tools::format_duration(*entry.duration) : std::string("--:--");
    write_console({Stream::Out, right_aligned(std::to_string(entry.index), 6) + "  " + right_aligned(duration, 8) +
                                    "  " + entry.title + "  " + entry.url +
                                    (entry.unavailable ? "  " + i18n::tr("(unavailable)") : std::string()) + "\n"});
}

// The closing summary. As JSON it goes to standard output after the entries, told apart by its
// keys; as a sentence it goes to standard error, so that standard output holds entries alone.
void print_listing_end(const tools::ListingStatus& status, bool json) {
    if (json) {
        print_json({{"capped", status.capped},
                    {"listed", status.listed},
                    {"title", status.title ? nlohmann::json(*status.title) : nlohmann::json(nullptr)},
                    {"total", or_null(status.total)}});
        return;
    }
    std::string sentence;
    if (status.total) {
        sentence = status.capped ? i18n::tr("{title}: {listed} listed of {total} (the most kept)")
                                 : i18n::tr("{title}: {listed} listed of {total}");
    } else {
        sentence = status.capped ? i18n::tr("{title}: {listed} listed (the most kept)") : i18n::tr("{title}: {listed} listed");
    }
    // Left empty when the total is unknown; the sentence chosen in that case has no {total} to
    // fill.
    const std::string total = status.total ? i18n::format_integer(*status.total) : std::string();
    const std::string title = status.title.value_or(i18n::tr("the list"));
    write_console({Stream::Err, i18n::format_named(sentence, {{"title", title},
                                                              {"listed", i18n::format_integer(status.listed)},
                                                              {"total", total}}) +
                                    "\n"});
}

// The error side is already a finished outcome, so both commands can return it as it is. On
// success the listing is moved out to the caller, who polls it.
std::expected<tools::PlaylistListing, CommandOutcome> start_listing(const std::filesystem::path& ytdlp,
                                                                    const std::string& url, std::uint64_t from,
                                                                    std::optional<std::uint64_t> count) {
    const ListingRange range = listing_range(from, count);
    auto listing = tools::list_playlist(ytdlp, url, tools::PageContext{}, range.first, range.last,
                                        console_tool_settings(), tools::work_folder());
    if (!listing) return std::unexpected(command_failure(listing.error().text()));
    return std::move(*listing);
}

// Each pass reads the status, then the entries `seen` has not had yet, so
// the last pass hands over every entry the listing kept. A stop request
// (when there is one) cancels the listing, which then ends.
using EntriesSeen = std::function<void(std::vector<tools::PlaylistEntry>)>;
// The listing, the callback and the stop request are held by reference or pointer across
// suspensions, so they must outlive the wait; both callers await it in place with their own
// locals.
asio::awaitable<tools::ListingStatus> wait_for_listing(tools::PlaylistListing& listing, bool first_at_once,
                                                       const EntriesSeen& seen, const StopRequest* stop) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    std::uint64_t taken = 0;
    // `first_at_once` skips only the first pause; the loop's step turns waiting on for later
    // passes. Without it the first look comes after 300 ms.
    for (bool wait = !first_at_once;; wait = true) {
        if (wait) {
            timer.expires_after(listing_step);
            co_await timer.async_wait(asio::use_awaitable);
        }
        // Cancelling does not leave the loop: polling goes on until the listing itself reports
        // done, and until then the call is repeated on each pass.
        if (stop && stop->asked()) listing.cancel();
        tools::ListingStatus status = listing.status();
        if (seen) {
            auto entries = listing.entries_since(taken);
            // Counts what was handed over, as the starting point of the next read: after passes of
            // 40 and 15 entries the next asks from 55.
            taken += entries.size();
            seen(std::move(entries));
        }
        if (status.done) co_return status;
    }
}

// Only for a state that holds VideoDone; with another one std::get throws.
std::string saved_path_text(const tools::VideoState& state) {
    return std::get<tools::VideoDone>(state).file.string();
}

// `position` counts from 1 through the videos being fetched, while the JSON carries the entry's
// own index in the playlist, so the two can differ. A failure line also goes to standard output,
// in the same sequence as the saved ones.
void print_video_end(const tools::PlaylistEntry& entry, std::size_t position, std::size_t videos,
                     const tools::VideoState& state, bool json) {
    const bool done = std::holds_alternative<tools::VideoDone>(state);
    if (json) {
        if (done) {
            print_json({{"event", "done"}, {"index", entry.index}, {"path", saved_path_text(state)}});
        } else {
            print_json({{"error", job_state_words(state)}, {"event", "failed"}, {"index", entry.index}});
        }
        return;
    }
    const std::string place = "[" + std::to_string(position) + "/" + std::to_string(videos) + "] ";
    const std::string line =
        done ? i18n::format_named(i18n::tr("saved {path}"), {{"path", saved_path_text(state)}})
             : i18n::format_named(i18n::tr("failed: {title} ({reason})"),
                                  {{"title", entry.title}, {"reason", job_state_sentence(state)}});
    write_console({Stream::Out, place + line + "\n"});
}

}  // namespace

// The arguments are taken by value because the coroutine goes on using them after it has been
// suspended.
asio::awaitable<CommandOutcome> run_playlist_info(CliCommand::PlaylistInfo info, CommandContext context) {
    const StopRequest stop(co_await asio::this_coro::executor);
    const auto ytdlp = find_video_program();
    if (!ytdlp) co_return std::unexpected(ytdlp.error());
    auto listing = start_listing(*ytdlp, info.url, info.from, info.count);
    if (!listing) co_return std::move(listing.error());
    const bool json = context.json;
    const EntriesSeen print_entries = [json](std::vector<tools::PlaylistEntry> entries) {
        for (const tools::PlaylistEntry& entry : entries) print_entry(entry, json);
    };
    const tools::ListingStatus status = co_await wait_for_listing(*listing, false, print_entries, &stop);
    // Checked first, so a stopped command reports the cancellation whatever state the listing
    // ended in. Entries already printed stay, but no summary follows.
    if (stop.asked()) co_return command_failure(job_state_sentence(tools::VideoCancelled{}));
    if (status.error) co_return command_failure(*status.error);
    print_listing_end(status, json);
    co_return CommandOutcome{};
}

asio::awaitable<CommandOutcome> run_playlist_get(CliCommand::PlaylistGet get, CommandContext context) {
    const StopRequest stop(co_await asio::this_coro::executor);
    const auto ytdlp = find_video_program();
    if (!ytdlp) co_return std::unexpected(ytdlp.error());
    // Not tested here, unlike the video program: the result is handed to each job as it is.
    const auto ffmpeg = find_ffmpeg_program();
    auto listing = start_listing(*ytdlp, get.url, get.from, get.count);
    if (!listing) co_return std::move(listing.error());
    // No callback, so nothing is taken while waiting; the entries are read in one go from 0 once
    // the listing is done.
    const tools::ListingStatus status = co_await wait_for_listing(*listing, true, nullptr, &stop);
    if (stop.asked()) co_return command_failure(job_state_sentence(tools::VideoCancelled{}));
    if (status.error) co_return command_failure(*status.error);
    const std::vector<tools::PlaylistEntry> videos = available_entries(listing->entries_since(0));
    // The title comes from outside, so it is made into a file name before it joins the path; a
    // list without a title is saved under "playlist".
    const std::filesystem::path folder = get.output / engine::sanitize_file_name(status.title.value_or("playlist"));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that is already there is no error, so a second run saves into the same one.
    if (error) co_return command_failure(error.message());
    // Serves the choice of the file stem below; the job itself is given the format.
    const std::string ext = tools::mp3_quality(get.format) ? "mp3" : "mp4";
    std::size_t failed = 0;
    for (std::size_t position = 0; position < videos.size(); ++position) {
        // Catches a stop that arrived between two videos, before another job is started.
        if (stop.asked()) co_return command_failure(job_state_sentence(tools::VideoCancelled{}));
        const tools::PlaylistEntry& entry = videos[position];
        auto job = start_console_video_job({.ytdlp = *ytdlp,
                                            .page = entry.url,
                                            .format = get.format,
                                            .folder = folder,
                                            .stem = video_file_stem(folder, entry.title, ext),
                                            .ffmpeg = ffmpeg,
                                            .context = {},
                                            .subs = {},
                                            .settings = tool_job_settings(context.runtime, get.connections,
                                                                          engine::AdapterBinding::none())});
        // A job that cannot even start ends the whole command, unlike one that starts and then
        // fails.
        if (!job) co_return command_failure(job.error().text());
        const tools::VideoStatus ended = co_await follow_video_job(*job, stop, nullptr);
        // Printed before the state is examined, so a cancelled video also gets its line before the
        // command ends.
        print_video_end(entry, position + 1, videos.size(), ended.state, context.json);
        if (std::holds_alternative<tools::VideoCancelled>(ended.state)) co_return command_failure(job_state_sentence(ended.state));
        // Cancelled has already returned above, so what is neither that nor done counts as a
        // failure.
        if (!std::holds_alternative<tools::VideoDone>(ended.state)) ++failed;
    }
    // One failed video is enough for the command to fail, though the saved files stay: with 2
    // failures in 12 the text names both numbers. An empty list never enters the loop and ends in
    // success.
    if (failed > 0)
        co_return command_failure(
            i18n::format_named(i18n::tr_n(videos.size(), "{failed} of {n} video failed",
                                          "{failed} of {n} videos failed"),
                               {{"failed", i18n::format_integer(failed)}}));
    co_return CommandOutcome{};
}

}  // namespace harvel::cli
