#pragma once
// The cell texts of the dialogs' tables that are built from the program's
// records: a torrent's files (the torrent dialog's and the progress
// window's Files tab), peers, the Options lists of logins and paired
// devices. A password never reaches a cell: its cell is one "*" per
// character.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

struct TorrentFileEntry {
    std::string path;  // inside the torrent
    std::uint64_t length = 0;
    std::uint64_t downloaded = 0;
    bool wanted = true;
};

enum class FilesWindow : std::uint8_t { TorrentDialog, ProgressWindow };

// File, size, progress.
std::array<std::string, 3> torrent_file_cells(const TorrentFileEntry& file, FilesWindow window);

struct PeerEntry {
    std::string address;
    std::optional<std::string> client;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};
// Address, client (empty when unknown), received, sent.
std::array<std::string, 4> peer_cells(const PeerEntry& peer);

// One "*" per character (not byte) of the password.
std::string password_cell(std::string_view password);

// The local date and time in the user's order; empty when unknown or not
// a local date.
std::string device_time_cell(std::optional<std::int64_t> seconds);

}  // namespace harvel::app
