#include "cli/torrent_progress.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/download_progress.h"

namespace harvel::cli {

std::string_view torrent_phase_word(std::uint8_t phase) {
    static constexpr std::array<std::string_view, 5> words{"Checking", "Downloading", "Finished", "Paused", "Error"};
    return phase < words.size() ? words[phase] : words[4];
}

std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot, double speed) {
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f", std::max(speed, 0.0) / 1024.0);
    return "\r" + std::string(torrent_phase_word(snapshot.phase)) + " " +
           (snapshot.total_bytes > 0 ? percentage(snapshot.have_bytes, snapshot.total_bytes) : "") +
           megabytes(snapshot.have_bytes) + " / " +
           megabytes(snapshot.total_bytes) + "  " + rate + " KB/s  peers " + std::to_string(snapshot.live_peers) + "/" +
           std::to_string(snapshot.known_peers) + "      ";
}

nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot, double speed) {
    return {{"event", "progress"},
            {"phase", torrent_phase_word(snapshot.phase)},
            {"downloaded", snapshot.have_bytes},
            {"size", snapshot.total_bytes},
            {"speed", whole_speed(speed)},
            {"peers", snapshot.live_peers},
            {"peers_seen", snapshot.known_peers}};
}

}  // namespace harvel::cli
