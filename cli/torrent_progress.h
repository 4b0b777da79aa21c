#pragma once
// What `torrent-get` shows of its torrent once a second: the line that
// rewrites itself on standard error, or the JSON event.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::cli {

std::string_view torrent_phase_word(std::uint8_t phase);
// Whole bytes per second: nothing below zero or not a number, the top
// of the range for anything beyond it.
std::uint64_t whole_speed(double speed);
// "\r" first, so that it overwrites the last one, six spaces last, so that
// nothing of a longer one is left.
std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot);
nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot);

}  // namespace harvel::cli
