#pragma once
// What the user asks of one torrent row and what comes of it, left by the
// tasks for the window thread.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace harvel::torrent {

struct Recheck {
    bool operator==(const Recheck&) const = default;
};
struct Reannounce {
    bool operator==(const Reannounce&) const = default;
};
struct AddTrackers {
    std::vector<std::string> trackers;
    bool operator==(const AddTrackers&) const = default;
};
struct ChooseFiles {
    std::optional<std::vector<std::uint64_t>> files;  // none: every file
    // The new choice adds a file while the row has no transfer.
    bool keep_paused = false;
    bool operator==(const ChooseFiles&) const = default;
};
using TorrentAction = std::variant<Recheck, Reannounce, AddTrackers, ChooseFiles>;

struct ActionDone {
    std::uint64_t count = 0;  // trackers added; 0 for the other actions
    bool operator==(const ActionDone&) const = default;
};
struct ActionFailed {
    std::string error;  // for the user
    bool operator==(const ActionFailed&) const = default;
};

struct TorrentEvent {
    std::string key;
    TorrentAction action;
    std::variant<ActionDone, ActionFailed> outcome;
    bool operator==(const TorrentEvent&) const = default;
};

}  // namespace harvel::torrent
