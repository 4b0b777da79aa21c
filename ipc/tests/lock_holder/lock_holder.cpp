// Takes the instance lock in a folder and keeps it until killed, starting a
// child program first when one is named: what a running program does with
// its lock, for the tests that race processes for it.
//
//   lock_holder FOLDER [PROGRAM ARGUMENT...]
//
// Prints "busy" and exits 3 when another process holds the lock; else
// "child PID" (with a program) and "locked".

#include <spawn.h>
#include <unistd.h>

#include <cstdio>

#include "ipc/instance_lock.h"

extern char** environ;

int main(int argc, char** argv) {
    constexpr int exit_busy = 3;
    constexpr int exit_usage = 2;
    if (argc < 2) return exit_usage;
    auto lock = harvel::ipc::acquire_instance_lock_in(argv[1]);
    if (!lock) {
        std::puts("busy");
        return exit_busy;
    }
    if (argc > 2) {
        pid_t child = -1;
        if (::posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 1;
        std::printf("child %d\n", static_cast<int>(child));
    }
    std::puts("locked");
    std::fflush(stdout);
    for (;;) ::pause();
}
