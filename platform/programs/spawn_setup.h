#pragma once
// What every start of another program here shares (header only, so that a
// small program can take it without the rest of this layer): posix_spawn's
// two records freed however the start ends, and the child's signals put
// back to their defaults with an empty mask, so that it never inherits a
// mask of our threads or an ignored SIGPIPE.

#include <signal.h>
#include <spawn.h>

#include <array>

namespace harvel::platform {

struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// The signals every child starts with at their defaults, whatever this
// process set for itself (SIGPIPE ignored, stop signals caught).
inline constexpr std::array<int, 5> child_default_signals{SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD};

// `child_default_signals` at their defaults, nothing
// blocked; `more_flags` joins the spawn flags (POSIX_SPAWN_SETSID, say).
// posix_spawn's error number, 0 on success.
inline int reset_child_signals(posix_spawnattr_t& attributes, short more_flags = 0) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : child_default_signals) sigaddset(&defaults, signal);
    int r = posix_spawnattr_setsigmask(&attributes, &none);
    if (r == 0) r = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (r == 0) {
        r = posix_spawnattr_setflags(&attributes,
                                     static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | more_flags));
    }
    return r;
}

}  // namespace harvel::platform
