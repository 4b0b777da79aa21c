#pragma once
// The program's own yt-dlp brought up to date in the background, at most
// once a run: started when the video dialog opens, only while the yt-dlp in
// use is one the program may update (its own copy or the user's; never the
// system's). Nothing shows in a window: a failure is written to standard
// error, which a window program's often reaches nobody, and to the log.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <filesystem>
#include <string>

#include "engine/download.h"

namespace harvel::app {

// "yt-dlp update check: {error}", without its line feed.
std::string ytdlp_update_failure_line(const std::string& error);

// The check itself: the yt-dlp installer with `options`; a failure
// reported as above.
asio::awaitable<void> ytdlp_update_check(std::filesystem::path tools, engine::DownloadOptions options);

// The once-a-run gate: unless the yt-dlp in use is the system's (or none),
// claims the process's one check and runs it with options taken now. True
// when this call ran it.
asio::awaitable<bool> ytdlp_update_once(std::filesystem::path tools);

// `ytdlp_update_once` as a detached task, so that the window thread never
// reads the tools' files; the video dialog calls it each time it opens.
void start_ytdlp_update_check(const asio::any_io_executor& runtime, std::filesystem::path tools);

}  // namespace harvel::app
