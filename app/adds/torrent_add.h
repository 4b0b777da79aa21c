#pragma once
// A torrent source that reached the application from outside, as the
// torrent layer takes it over: offered to the user in the window, or added
// at once from a paired device or without a window. Until the torrent
// session joins, the App hands these to a replaceable sink.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "model/categories/category.h"

namespace harvel::app {

struct TorrentAdd {
    std::string source;  // a magnet link, a .torrent's address or path, or its bytes
    bool is_bytes = false;
    bool offer = false;  // ask the user first (the window's road)
    bool later = false;
    std::size_t queue = 0;
    std::optional<model::Category> category;
    std::optional<std::filesystem::path> folder;
};

}  // namespace harvel::app
