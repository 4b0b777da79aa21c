#pragma once
// A yt-dlp look-up that survives the usual failures: every run starts with
// short network time-outs and is repeated once without them after a
// network failure; a certificate yt-dlp's own store does not trust switches
// every later yt-dlp run to the system's store; and a failure the browser's
// cookies may have caused is repeated without them. Every JSON answer is
// tidied (formats served by a script get their media's extension) before
// anyone reads it.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/proc/proc_error.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

struct Lookup {
    std::string output;                 // the JSON, tidied
    std::vector<std::string> messages;  // the run's warnings
    bool cookies_dropped = false;       // answered without the browser's cookies
};

std::expected<Lookup, ProcError> run_ytdlp_lookup(const std::filesystem::path& program, const ArgumentList& arguments,
                                                  std::string_view address, std::chrono::milliseconds limit,
                                                  const ToolSettings& settings);

// One look-up run, first with short network time-outs (unless the caller
// set its own), then once without them after a network failure.
std::expected<ToolOutput, ProcError> run_ytdlp_with_retry(const std::filesystem::path& program,
                                                          const ArgumentList& arguments, std::string_view address,
                                                          std::chrono::milliseconds limit,
                                                          const ToolSettings& settings);

// The arguments without "--cookies FILE", "--cookies-from-browser NAME" and
// "--no-cookies-from-browser", then "--no-cookies-from-browser".
ArgumentList without_browser_cookies(const ArgumentList& arguments);

bool is_format_unavailable(std::string_view text);

}  // namespace harvel::tools
