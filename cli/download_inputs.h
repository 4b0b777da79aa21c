#pragma once
// What `get` and `resume` hand the engine besides the address: the
// download options and the extra request headers of the command line.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/net/adapter_binding.h"

namespace harvel::cli {

// The engine's defaults with this connection count, and the program's old
// built-in agent as the fallback the engine asks with after a 403.
engine::DownloadOptions cli_download_options(std::uint32_t connections);

// "Name: value" texts, split at the first colon, both sides trimmed. A later
// header replaces an earlier one of the same name (in any letter case).
// The error names the first text that is not a header.
std::expected<engine::HeaderMap, std::string> parse_headers(std::span<const std::string> headers);

// `--adapter`: no binding without it; otherwise the adapter the text names
// by one of its addresses or by its name (any letter case). A text that
// names none gives the missing binding, with which the engine sends nothing
// and fails the download. Lists the system's adapters (a blocking call).
engine::AdapterBinding adapter_from_arg(const std::optional<std::string>& adapter);

// What `torrent-info` and `torrent-get` read from their source: a magnet
// link, or the bytes of a .torrent file (10 MiB at most).
struct TorrentMagnet {
    std::string link;
    bool operator==(const TorrentMagnet&) const = default;
};
struct TorrentBytes {
    std::string bytes;
    bool operator==(const TorrentBytes&) const = default;
};
using TorrentSource = std::variant<TorrentMagnet, TorrentBytes>;

// A magnet link in the text (trimmed, its case kept), else the text as it
// is taken for a file's path. The error is the system's reason, or that
// the file is larger than a .torrent file can be.
std::expected<TorrentSource, std::string> torrent_source(std::string_view source);

}  // namespace harvel::cli
