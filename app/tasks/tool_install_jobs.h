#pragma once
// The windows' tool installs, never on the window thread: each is a
// detached task on the application's runtime that holds only its own
// copies (the tools folder, the options taken when it started, its slot,
// the wake), runs one installer and fills its slot once, then asks for a
// frame. A closed window loses nothing: the job still ends.

#include <asio/any_io_executor.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/download.h"
#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::app {

// The gallery and video dialogs' answer: the program, or the sentence
// "{problem}. {advice}".
using ToolInstallAnswer = std::variant<tools::Installed, std::string>;
using ToolInstallSlot = std::shared_ptr<ResultSlot<ToolInstallAnswer>>;

// The gallery dialog's gallery-dl, the video dialog's yt-dlp or ffmpeg.
// Starting another one for a dialog means a new slot; the earlier job runs
// on, and its answer is no longer read.
void start_tool_install_job(const asio::any_io_executor& runtime, tools::Tool tool, std::filesystem::path tools,
                            engine::DownloadOptions options, ToolInstallSlot slot, WakeFunction wake);

// The Helpers page's row: done (no problem), or the failure's problem text
// alone, since the page shows its advice elsewhere.
struct HelperRowOutcome {
    std::optional<std::string> problem;
    bool operator==(const HelperRowOutcome&) const = default;
};
using HelperRowSlot = std::shared_ptr<ResultSlot<HelperRowOutcome>>;

void start_helper_row_job(const asio::any_io_executor& runtime, tools::Tool tool, std::filesystem::path tools,
                          engine::DownloadOptions options, HelperRowSlot slot, WakeFunction wake);

}  // namespace harvel::app
