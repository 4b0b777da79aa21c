#include "platform/sound/event_sound.h"

#include <canberra.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "i18n/regular_file.h"
#include "platform/lazy/shared_library.h"

namespace harvel::platform {
namespace {

// Event sounds are short: a minute of CD-quality WAV is 10 MiB.
constexpr std::uint64_t sound_file_limit = 64u << 20;

bool offscreen_run() {
    static const bool offscreen = [] {
        const char* value = std::getenv("QRV_OFFSCREEN");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return offscreen;
}

#define SOUND_CALLS(CALL) CALL(ca_context_create) CALL(ca_context_play)

struct SoundCalls {
    SOUND_CALLS(HARVEL_CALL_SLOT)
};

// libcanberra is opened at the first sound; null when it is missing.
const SoundCalls* sound_calls() {
    static const SoundCalls* calls =
        load_library<SoundCalls>(HARVEL_CANBERRA_SONAME, [](Symbols& symbols, SoundCalls& found) { SOUND_CALLS(HARVEL_CALL_BIND) });
    return calls;
}

// One context for the process, made by the first sound and never freed:
// a sound may still be playing while the process ends.
struct Player {
    std::mutex mutex;
    ca_context* context = nullptr;
    bool tried = false;
};

Player& player() {
    static Player* made = new Player;
    return *made;
}

// libcanberra opens the file on the caller's thread: a FIFO would hold
// it (and the player) for ever, and a device would never end.
bool playable_file(const std::string& path) { return i18n::open_regular(path, sound_file_limit).has_value(); }

void play_now(const std::string& file) {
    if (!playable_file(file)) return;
    Player& p = player();
    std::lock_guard lock(p.mutex);
    const SoundCalls* calls = sound_calls();
    if (calls == nullptr) return;
    if (!p.tried) {
        p.tried = true;
        if (calls->ca_context_create(&p.context) != CA_SUCCESS) p.context = nullptr;
    }
    if (!p.context) return;
    calls->ca_context_play(p.context, 0, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_EVENT_DESCRIPTION, "Harvel", nullptr);
}

}  // namespace

void play_event_sound(std::string_view path) {
    if (offscreen_run() || path.empty()) return;
    std::thread([file = std::string(path)] {
        ::pthread_setname_np(::pthread_self(), "sound");
        play_now(file);
    }).detach();
}

}  // namespace harvel::platform
