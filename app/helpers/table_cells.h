#pragma once
// The cell texts of the dialogs' tables that are built from the program's
// records: a torrent's files (the torrent dialog's and the progress
// window's Files tab), peers, the Options lists of logins, paired devices
// and premium-link accounts. A password never reaches a cell: its cell is
// one "*" per character.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/settings/debrid_account.h"
#include "platform/keychain/keychain_store.h"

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


// A premium-link account's state as the accounts table shows it: what the
// service said of it while its secret reads; else whether the locked
// keyring holds it, or that it has to sign in again. `keychain` answers
// for the account's entry ("debrid/{id}").
struct KeychainView {
    platform::secrets::KeychainState state = platform::secrets::KeychainState::Checking;
    std::function<bool(std::string_view name)> has_entry;
};
std::string account_state_cell(const model::DebridAccount& account, const KeychainView& keychain);

// The local date and time in the user's order; empty when unknown or not
// a local date.
std::string device_time_cell(std::optional<std::int64_t> seconds);

}  // namespace harvel::app
