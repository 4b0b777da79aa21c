#pragma once
// The add-torrent window's state and what it decides without a display:
// the look-up of its entry (a magnet link, a .torrent file's path or its
// web address) started, stopped and answered, the files chosen, the folder
// kept or reset, and the choice the App adds as a row. The window draws
// it (ui/torrent_add/); the App owns it while the window is open.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/file_info_state.h"
#include "app/tasks/add_torrent_lookup.h"
#include "app/torrents/torrent_outcome.h"
#include "ipc/request.h"
#include "model/torrent_files/file_node.h"
#include "torrent/intake/lookup_progress.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/lookup_stop.h"
#include "torrent/session/session_config.h"

namespace harvel::app {

// The files-already-there check after a confirmation: the look for the
// torrent's files in the folder on the blocking pool, then the question.
struct ExistingFilesCheck {
    std::shared_ptr<ResultSlot<std::vector<std::filesystem::path>>> found;
    std::filesystem::path folder;  // the folder the look is for
    bool asked = false;            // the question is up
    std::uint8_t pending = 2;      // what the confirmation was: 0 now, 1 later, 2 none

    void clear() { *this = ExistingFilesCheck{}; }
};

struct AddTorrentDialog {
    using Instant = std::chrono::steady_clock::time_point;

    std::string entry;
    std::string folder;
    std::string torrents_folder;  // the Torrents category's folder, as text
    // The request's own address and what to fetch it with.
    std::optional<TorrentAddressSource> request;
    torrent::ListedKeys listed;

    std::optional<torrent::TorrentInfo> info;
    std::optional<std::string> error;
    std::vector<bool> selected;  // one per file of `info`
    model::FileTree nodes;       // built by the window from `info` while `tree_due`
    bool tree_due = false;
    std::uint64_t lookups = 0;  // counts look-ups; the window resets its table on a new one

    std::shared_ptr<AddTorrentSlot> answer;  // present exactly while a look-up runs
    std::shared_ptr<torrent::LookupStop> stop;
    std::shared_ptr<torrent::MagnetLookup> progress;
    std::optional<Instant> lookup_started;
    std::optional<std::uint64_t> clipboard_request;

    FolderCheck folder_check;
    ExistingFilesCheck files_check;
    WakeFunction wake{nullptr};

    bool folder_chosen = false;
    bool is_magnet = false;
    bool focus_given = false;
    // The clipboard filled the entry: its text is selected once the entry
    // takes typing again, so that what is typed replaces it.
    bool entry_pasted = false;
    bool in_order = false;
    bool start_now = true;
    // The stopped row that holds a link an asker handed in until the
    // window closes; the window's own choice becomes a row of its own.
    std::optional<std::uint64_t> asked_row;
};

// A link offered while the window was open, with the request it came in.
struct WaitingTorrent {
    std::string link;
    std::optional<ipc::IpcRequest> request;
    std::optional<std::uint64_t> asked_row;
};

// What a look-up is started with; the App adds the session and the wake.
struct LookupStart {
    AddTorrentSource source;
    std::shared_ptr<AddTorrentSlot> slot;
    std::shared_ptr<torrent::MagnetLookup> progress;
    std::shared_ptr<torrent::LookupStop> stop;
    // A web address other than the request's: fetched with the current
    // network settings, which the App fills in.
    bool current_settings = false;
};
using LookupSpawn = std::function<void(LookupStart)>;

bool looking_up(const AddTorrentDialog& dialog);
bool can_look_up(const AddTorrentDialog& dialog);

// The entry looked up afresh: any running look-up stopped, the last
// answer, error and files cleared.
void start_lookup(AddTorrentDialog& dialog, AddTorrentDialog::Instant now, const LookupSpawn& spawn);
// "Stop", Escape or a close: the look-up ends and its torrent leaves the
// session; nothing else changes.
void stop_lookup(AddTorrentDialog& dialog);

// The look-up's answer, once it is there: the error, the refusal of a
// torrent in the list, or the torrent with every real file chosen.
void take_lookup_answer(AddTorrentDialog& dialog);
// The clipboard's text fills an empty entry when it is a magnet link, and
// looks it up; the window then selects it.
void take_clipboard_text(AddTorrentDialog& dialog, const std::optional<std::string>& text,
                         AddTorrentDialog::Instant now, const LookupSpawn& spawn);

// Counted over the real files (padding never counts).
std::size_t chosen_files(const AddTorrentDialog& dialog);
std::uint64_t chosen_size(const AddTorrentDialog& dialog);
void select_all(AddTorrentDialog& dialog);
void select_none(AddTorrentDialog& dialog);

// The folder typed or picked stays for later look-ups.
void choose_folder(AddTorrentDialog& dialog, std::string folder);

// Info, a real file chosen, a folder, no look-up, and no refused rename.
bool can_download(const AddTorrentDialog& dialog, bool rename_refused);

// What the App adds: the info taken out of the dialog, the folder made
// absolute, the ascending chosen indexes (none when every real file is).
AddTorrentOutcome add_torrent_choice_of(AddTorrentDialog& dialog, std::optional<std::string> new_name);

// The stage line of the tree box while a magnet link is looked up, the
// sources line, and the advice after 30 whole seconds without a peer
// connected (empty before, or while a peer is connected).
std::string lookup_stage(const torrent::MetadataLookupProgress& progress);
std::string lookup_sources(const torrent::MetadataLookupProgress& progress);
std::string lookup_advice(const torrent::MetadataLookupProgress& progress, std::optional<std::uint64_t> seconds);
// Whole seconds since the look-up began; none when unknown.
std::optional<std::uint64_t> lookup_seconds(const AddTorrentDialog& dialog, AddTorrentDialog::Instant now);

}  // namespace harvel::app
