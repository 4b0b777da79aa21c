#pragma once
// Which event's sound plays, by its entry of the setting `sounds` (0
// download complete, 1 download failed, 2 queue processing started, 3 queue
// processing stopped or finished): only an entry that is on and names a
// file plays.

#include <cstddef>

#include "model/settings/settings.h"

namespace harvel::app {

inline constexpr std::size_t sound_complete = 0;
inline constexpr std::size_t sound_failed = 1;
inline constexpr std::size_t sound_queue_started = 2;
inline constexpr std::size_t sound_queue_stopped = 3;

void play_sound_of(const model::Settings& settings, std::size_t entry);

}  // namespace harvel::app
