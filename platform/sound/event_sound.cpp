#include "platform/sound/event_sound.h"

#include <canberra.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace harvel::platform {
namespace {

bool offscreen_run() {
    static const bool offscreen = [] {
        const char* value = std::getenv("QRV_OFFSCREEN");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return offscreen;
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

}  // namespace

void play_event_sound(std::string_view path) {
    if (offscreen_run() || path.empty()) return;
    Player& p = player();
    std::lock_guard lock(p.mutex);
    if (!p.tried) {
        p.tried = true;
        if (ca_context_create(&p.context) != CA_SUCCESS) p.context = nullptr;
    }
    if (!p.context) return;
    const std::string file(path);
    ca_context_play(p.context, 0, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_EVENT_DESCRIPTION, "Harvel", nullptr);
}

}  // namespace harvel::platform
