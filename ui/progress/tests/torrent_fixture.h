#pragma once
// A torrent as its pages are drawn and tested without a torrent session:
// the row's torrent record and the view a running torrent would hand over
// (three files, one of them empty and one skipped; two peers, one without
// a client; 10,000 pieces, the first 4,000 had, then every third of the
// next 3,000, so some grid cells are partly had).

#include <cstdint>

#include "model/records/item.h"
#include "torrent/view/torrent_view.h"

namespace harvel::ui::progress::testing {

inline constexpr std::uint64_t fixture_pieces = 10000;

inline torrent::TorrentView fixture_view() {
    torrent::TorrentView view;
    view.pieces.assign(fixture_pieces, 0);
    for (std::size_t i = 0; i < 4000; ++i) view.pieces[i] = 1;
    for (std::size_t i = 4000; i < 7000; i += 3) view.pieces[i] = 1;
    view.piece_length = 16 * 1024;
    view.files = {
        {.path = "holiday/video.mkv", .size = 150 * 1024 * 1024, .done = 75 * 1024 * 1024, .selected = true},
        {.path = "holiday/notes.txt", .size = 0, .done = 0, .selected = true},
        {.path = "holiday/photos.zip", .size = 12 * 1024 * 1024, .done = 0, .selected = false},
    };
    view.peers = {
        {.address = "127.0.0.2:51413", .client = "TestPeer 2.1", .received = 3 * 1024 * 1024, .sent = 1024 * 1024},
        {.address = "[::1]:6881", .client = std::nullopt, .received = 0, .sent = 512 * 1024},
    };
    view.peer_counts = torrent::PeerCounts{.live = 2, .known = 17};
    view.downloaded = 75 * 1024 * 1024;
    return view;
}

inline model::TorrentSpec fixture_torrent() {
    model::TorrentSpec record;
    record.hash = "3f786850e387550fdab836ed7e6dc881de23001b";
    record.folder = "/home/user/Downloads/holiday";
    record.uploaded = 30 * 1024 * 1024;
    record.seeded_secs = 3725;
    return record;
}

}  // namespace harvel::ui::progress::testing
