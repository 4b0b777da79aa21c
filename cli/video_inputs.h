#pragma once
// What the video and playlist commands hand the tools besides the address:
// the programs to run, the settings a tool job of the console runs with,
// the page look-up as one awaited step, the subtitle choice, the entries of
// a list worth downloading, and the file stem of a video. Each is a plain
// function of its arguments.

#include <asio/awaitable.hpp>

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_error.h"
#include "engine/async/runtime.h"
#include "engine/download.h"
#include "engine/net/adapter_binding.h"
#include "tools/declared/declared_lookup.h"
#include "tools/playlist/playlist_entries.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"
#include "tools/videojob/subtitle_options.h"
#include "tools/videojob/video_job.h"

namespace harvel::cli {

// The yt-dlp to run, found in the data folder's tools folder (or on the
// system); the error is the command's failure.
std::expected<std::filesystem::path, CommandError> find_video_program();
// ffmpeg when one is at hand; its absence is no failure.
std::optional<std::filesystem::path> find_ffmpeg_program();

// Where a tool job of the console lets the engine fetch its streams: the
// command's runtime, and the options its downloads start from.
struct ToolJobSettings {
    std::shared_ptr<engine::Runtime> runtime;
    engine::DownloadOptions options;
};

// `get`'s options with this connection count and the adapter binding.
ToolJobSettings tool_job_settings(std::shared_ptr<engine::Runtime> runtime, std::uint32_t connections,
                                  const engine::AdapterBinding& binding);

// The tools' settings of the console: the adapter binding stored for the
// tool processes (through the tools' relay), no proxy, no browser cookies.
// The console reads none of the program's settings.
tools::ToolSettings console_tool_settings();

// The declared look-up run on the blocking pool and awaited, so the
// runtime's workers stay free for the page fetch it makes on `runtime`.
// Once `cancel` is set, yt-dlp is ended and the look-up fails at once.
asio::awaitable<std::expected<tools::DeclaredLookup, tools::ProcError>> lookup_video(
    engine::Runtime& runtime, std::filesystem::path ytdlp, std::string page, engine::DownloadOptions options,
    const std::atomic<bool>* cancel = nullptr);

// `--subs` split at commas and trimmed; empty pieces and "none" (any case)
// dropped; "all" in any case written "all".
tools::SubtitleChoice subs_from_args(std::string_view subs, bool auto_subs, bool embed_subs);

// The entries that can be downloaded, in listing order.
std::vector<tools::PlaylistEntry> available_entries(std::vector<tools::PlaylistEntry> entries);

// The entries `--from` and `--count` ask for, as the listing takes them:
// the first counted from 1 (0 read as 1), the last none without a count.
struct ListingRange {
    std::uint64_t first = 1;
    std::optional<std::uint64_t> last;
    bool operator==(const ListingRange&) const = default;
};
ListingRange listing_range(std::uint64_t from, std::optional<std::uint64_t> count);

// The stem the video job names its files with: the title made a file name
// with `ext`, made free in the folder (free_output_name.h), without its
// extension; "video" when nothing is left. A stem `own_work` owns counts
// free.
std::string video_file_stem(const std::filesystem::path& folder, std::string_view title, std::string_view ext,
                            const tools::StemTest& own_work = {});

}  // namespace harvel::cli
