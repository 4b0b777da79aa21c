#pragma once
// One download of the peer blocklist through the engine, with the user's
// network settings, into "blocklist.download" (resumed when its sidecar
// records the same address). Only a list the reader converts replaces the
// kept one; whatever the end, nothing of the download stays. Each end is
// one log line.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/download.h"
#include "engine/url.h"

namespace harvel::app {

enum class BlocklistEnd : std::uint8_t { Kept, Refused, Failed };

// `source` is the setting's trimmed text, kept in "blocklist.source"
// without its password.
asio::awaitable<BlocklistEnd> run_blocklist_job(std::filesystem::path torrents, engine::Url url, std::string source,
                                                engine::DownloadOptions options);

}  // namespace harvel::app
