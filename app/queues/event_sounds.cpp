/*
 * Plays an event's sound file, or nothing for an entry out of range, switched off or without a
 * path.
 */
#include "app/queues/event_sounds.h"

#include "platform/sound/event_sound.h"

namespace harvel::app {

void play_sound_of(const model::Settings& settings, std::size_t entry) {
    if (entry >= settings.sounds.size()) return;
    const auto& [on, path] = settings.sounds[entry];
    if (on && !path.empty()) platform::play_event_sound(path);
}

}  // namespace harvel::app
