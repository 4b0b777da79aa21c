#pragma once
// The .torrent written as the console and the window make one: the hashing
// on the blocking pool, the file saved whole.

#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <string>

#include "torrent/create/torrent_making.h"

namespace harvel::torrent {

// make_torrent as one job of the blocking pool, then its bytes saved whole
// at `output`, whose folder must exist; the info hash.
asio::awaitable<std::expected<std::string, MakeFailure>> create_torrent_file(std::filesystem::path path,
                                                                             std::filesystem::path output);

}  // namespace harvel::torrent
