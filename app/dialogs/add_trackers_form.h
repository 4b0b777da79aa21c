#pragma once
// "Add trackers": the form of the window for one torrent row and the check
// of what the user typed, one address a line, before the list goes to the
// torrent. Trackers on this computer or the local network are refused: the
// torrent layer would never contact them.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app {

struct AddTrackersForm {
    std::uint64_t item = 0;  // the row whose torrent gets them
    std::string name;        // the torrent's name, for the heading
    std::string text;
    std::optional<std::string> error;  // the last refused OK's message
    bool focus_given = false;
};

// The accepted addresses in their order (trimmed, each once), or the
// message of the first refused line.
std::expected<std::vector<std::string>, std::string> check_tracker_lines(std::string_view text);

}  // namespace harvel::app
