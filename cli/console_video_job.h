#pragma once
// A video job of the console, as `video-get` and each video of
// `playlist-get` start it: yt-dlp decides, the engine fetches the streams
// on the command's runtime. Followed in 500 ms steps until it ends; a stop
// request cancels it and the following goes on until the job has let its
// children go.

#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "cli/stop_request.h"
#include "cli/video_inputs.h"
#include "tools/proc/page_cookies.h"
#include "tools/videojob/video_job.h"

namespace harvel::cli {

struct ConsoleVideo {
    std::filesystem::path ytdlp;
    std::string page;
    std::string format;  // as the user gave it
    std::filesystem::path folder;
    std::string stem;
    std::optional<std::filesystem::path> ffmpeg;
    tools::PageContext context;
    tools::SubtitleChoice subs;
    ToolJobSettings settings;
    // Where the stem was numbered: the search the job repeats once it knows
    // its streams, so a second run takes up the work a stopped one left.
    tools::OwnNameSearch own_name{};
};

std::expected<tools::VideoJob, tools::ProcError> start_console_video_job(ConsoleVideo video);

// `each` sees every status read, the last one (the job's end) included.
using StatusSeen = std::function<void(const tools::VideoStatus&)>;
asio::awaitable<tools::VideoStatus> follow_video_job(const tools::VideoJob& job, const StopRequest& stop,
                                                     StatusSeen each);

}  // namespace harvel::cli
