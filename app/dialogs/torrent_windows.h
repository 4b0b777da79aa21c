#pragma once
// The App's two torrent windows, "Torrent settings" and "Add trackers",
// while they are open, and what OK does with their answers: the settings
// stored, the sharing goals handed to the running torrents when they
// changed, the handler for magnet links and .torrent files written to the
// desktop on a job (the other programs that still come first named in a
// notice once their names arrive), the trackers handed to the torrent.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/add_trackers_form.h"
#include "app/dialogs/torrent_settings_form.h"
#include "app/tasks/result_slot.h"

namespace harvel::app {

class App;

// Where the association job leaves the names of the other programs.
struct OtherHoldersSlot {
    std::mutex lock;
    std::optional<std::vector<std::string>> names;
};

struct TorrentWindows {
    std::optional<TorrentSettingsForm> settings;
    std::optional<AddTrackersForm> trackers;
    std::shared_ptr<OtherHoldersSlot> other_holders = std::make_shared<OtherHoldersSlot>();
    // The running session's port, asked for on a job while the settings are open.
    std::shared_ptr<ResultSlot<std::uint16_t>> port_in_use;
};

// "Torrent settings": opened from the settings when it is not open.
void open_torrent_settings(App& app);
// While the window is open: the running session's port asked for once, on
// a job, and shown once the job left it.
void take_port_in_use(App& app);
void apply_torrent_settings(App& app, const TorrentSettingsResult& result);
void close_torrent_settings(App& app);
// The names the association job left, shown as the notice.
void take_other_holders(App& app);
// The off-screen stand-in for the desktop's answer: QRV_TEST_TORRENT_DEFAULTS
// split at ";", blanks and empty parts dropped.
std::vector<std::string> test_torrent_defaults(const char* value);
// "{apps} still open ...", the names joined by ", " and isolated.
std::string other_holders_text(const std::vector<std::string>& names);

// "Add trackers" opened afresh for a torrent row; other rows open nothing.
void open_add_trackers(App& app, std::uint64_t id);
void apply_add_trackers(App& app, std::vector<std::string> trackers);
void close_add_trackers(App& app);

}  // namespace harvel::app
