#pragma once
// A torrent source that reached the application from outside, as the
// torrent layer takes it over: offered to the user in the window, or added
// at once from a paired device or without a window.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/records/row_parts.h"

namespace harvel::app {

struct TorrentAdd {
    std::string source;  // a magnet link, a .torrent's address or path, or its bytes
    bool is_bytes = false;
    bool offer = false;  // ask the user first (the window's road)
    bool later = false;
    std::size_t queue = 0;
    std::optional<model::Category> category;
    std::optional<std::filesystem::path> folder;
    // From the link grabber: the package it was chosen in and the group of
    // the rows chosen with it.
    bool from_grabber = false;
    std::optional<model::PackageTag> package{};
    std::optional<std::uint64_t> group{};
    // The browser's request a .torrent's address came with: its cookies,
    // agent and referer fetch it.
    std::optional<ipc::IpcRequest> request{};
    // Made a row that is neither started nor queued (the window asks first).
    bool held = false;
};

}  // namespace harvel::app
