#pragma once
// What `torrent-get` shows of its torrent once a second: the line that
// rewrites itself on standard error, or the JSON event. The speed is the
// caller's count of the last second: the engine's own rate lags behind.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::cli {

std::string_view torrent_phase_word(std::uint8_t phase);
// "\r" first, so that it overwrites the last one, the percentage, the bytes
// in MB, `speed` (the bytes of the last second) in KB/s, six spaces last, so
// that nothing of a longer one is left.
std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot, double speed);
nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot, double speed);

}  // namespace harvel::cli
