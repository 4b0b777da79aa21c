#pragma once
// How long a magnet link's file list is awaited from its peers, in the
// console and in the window alike: 180 s, or QRV_TEST_TORRENT_LIST_SECONDS
// (read once) so that tests need not wait that long.

#include <chrono>

namespace harvel::torrent {

std::chrono::milliseconds torrent_list_limit();
// The limit a value of the variable gives (none: unset).
std::chrono::milliseconds list_limit_of(const char* value);

}  // namespace harvel::torrent
