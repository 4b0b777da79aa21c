#pragma once
// The engine's handle behind a table entry. Inside the torrent library
// only: it includes libtorrent.

#include <libtorrent/torrent_handle.hpp>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

struct EngineTorrent {
    lt::torrent_handle handle;
};

}  // namespace harvel::torrent
