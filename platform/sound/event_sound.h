#pragma once
// The sounds of events (a download finished or failed, a queue started or
// stopped): a sound file played asynchronously through libcanberra, which
// reaches PulseAudio (or PipeWire's PulseAudio server), else ALSA, from a
// thread of its own ("sound"). Only a regular file of up to 64 MiB is
// played; a file that cannot be played plays nothing and says nothing;
// an off-screen test run (QRV_OFFSCREEN=1) plays nothing. Any thread.

#include <string_view>

namespace harvel::platform {

void play_event_sound(std::string_view path);

}  // namespace harvel::platform
