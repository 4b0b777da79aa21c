#pragma once
// The installer of a tool chosen by its index: what the console's install
// commands and the windows' install jobs run, one installer per tool.

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>

#include "engine/download.h"
#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/release_download.h"
#include "tools/tool.h"

namespace harvel::tools {

asio::awaitable<std::expected<Installed, InstallError>> install_tool(Tool tool, std::filesystem::path tools,
                                                                    engine::DownloadOptions options,
                                                                    std::optional<TransferProgress> progress);

}  // namespace harvel::tools
