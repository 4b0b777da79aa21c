#pragma once
// The debug symbols of the crashed version, fetched from its release on
// the code host so that the report can be written again with names. The
// release's checksum list must carry the makers' release signature and
// name the package, and the package must match its line, before anything
// of it is unpacked; a refused package goes with its part file and
// sidecar. The download goes through the engine into "symbols/", and a
// fetch cut short resumes there at the next crash of the same version.
// Once a version's store is unpacked and in place, the other versions'
// folders go; a failed unpack leaves them.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/crashui/code_host.h"
#include "engine/download.h"

namespace harvel::app {

// (bytes downloaded, the package's size when known), after each look at
// the download, every 150 ms.
using SymbolProgressCallback = std::function<void(std::uint64_t done, std::optional<std::uint64_t> total)>;

// The release key a symbols list is checked with: the tests' key
// (QRV_TEST_KEYS) only while QRV_TEST_CODE_HOST names this computer, else
// the build's. Read once.
std::string_view symbols_release_key();

// The error is the text the crash window and the monitor's log show.
asio::awaitable<std::expected<void, std::string>> crash_symbols_fetch(engine::DownloadOptions options,
                                                                      std::filesystem::path data_folder,
                                                                      std::string version, CodeHost host,
                                                                      SymbolProgressCallback progress);

}  // namespace harvel::app
