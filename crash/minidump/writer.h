#pragma once
// Our own minidump writer for a Linux x86-64 process, run in the crash
// monitor, outside the process it dumps. It writes the streams of
// Breakpad's Linux writer that lldb reads: the system, the threads with
// their contexts and stacks, the memory, the thread names, the modules
// with their build IDs, the exception, and the process's maps, status and
// auxiliary vector. Log target `minidump`.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <string>

namespace harvel::crash::minidump {

// What to dump: the process, and when the dump follows a crash or was asked
// for, the thread and the address (in the process) of its CrashBlock.
struct DumpTarget {
    pid_t pid = 0;
    pid_t thread_id = 0;  // 0, or a thread that is no task of `pid`: no exception thread
    std::uint64_t exception_pointers = 0;  // 0: the thread's own registers stand in
    std::uint32_t exception_code = 0;      // the signal number, or the requested dump's code
};

// Writes the dump into `fd` (open for writing, empty). Every task of the
// process is detached again before it returns, on every path.
std::expected<void, std::string> write_minidump(const DumpTarget& target, int fd);

}  // namespace harvel::crash::minidump
