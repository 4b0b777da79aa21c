#pragma once
// What `get` and `resume` hand the engine besides the address: the
// download options and the extra request headers of the command line.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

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

}  // namespace harvel::cli
