#pragma once
// Other processes and this one's threads: ending a process, asking whether
// one still runs (through a pidfd, so a reused id is never mistaken for it),
// a thread's CPU time for the freeze watchdog, and the name the system
// lists this process by.
// None of them logs; failures are false or nothing.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::platform {

// Our own id ends this process at once with code 1; another is sent
// SIGKILL through its pidfd. False when it could not be signalled.
bool terminate_process(pid_t pid);

// Its pidfd is not readable (it has not ended) and it is no zombie.
bool process_running(pid_t pid);

struct ThreadCpu {
    std::uint64_t cpu_ms = 0;                  // the thread's user and system time
    std::optional<std::uint32_t> page_faults;  // the whole process's

    bool operator==(const ThreadCpu&) const = default;
};

// A thread of this process, by its kernel id (gettid).
std::optional<ThreadCpu> thread_cpu(pid_t thread_id);

// The name `ps` and system monitors list this process by (its first 15
// bytes). A copy started through /proc/self/exe is listed as "exe" until it
// names itself. Call it before any thread starts: threads take it over.
void name_this_process(std::string_view name);

}  // namespace harvel::platform
