#include "cli/torrent_progress.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace harvel::cli {

std::string_view torrent_phase_word(std::uint8_t phase) {
    static constexpr std::array<std::string_view, 5> words{"Checking", "Downloading", "Finished", "Paused", "Error"};
    return phase < words.size() ? words[phase] : words[4];
}

std::uint64_t whole_speed(double speed) {
    if (!(speed > 0)) return 0;
    // 2^64 is exact as a double; every double below it fits.
    if (speed >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(speed);
}

std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot) {
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.0f", snapshot.download_speed / 1024.0);
    return "\r" + std::string(torrent_phase_word(snapshot.phase)) + " " + std::to_string(snapshot.have_bytes) + " / " +
           std::to_string(snapshot.total_bytes) + "  " + speed + " KB/s  peers " +
           std::to_string(snapshot.live_peers) + "/" + std::to_string(snapshot.known_peers) + "      ";
}

nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot) {
    return {{"event", "progress"},
            {"phase", torrent_phase_word(snapshot.phase)},
            {"downloaded", snapshot.have_bytes},
            {"size", snapshot.total_bytes},
            {"speed", whole_speed(snapshot.download_speed)},
            {"peers", snapshot.live_peers},
            {"peers_seen", snapshot.known_peers}};
}

}  // namespace harvel::cli
