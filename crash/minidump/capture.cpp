// Seizing, stopping and reading a process for its dump.

#include "crash/minidump/capture.h"

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "logging/logger.h"

namespace harvel::crash::minidump {
namespace {

constexpr std::string_view log_target = "minidump";

// One snapshot of the process's thread ids. A process that is already gone gives an empty list,
// since the iterator reports that through `error`.
std::vector<pid_t> list_tasks(pid_t pid) {
    std::vector<pid_t> tasks;
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long tid = std::strtol(name.c_str(), &end, 10);
        if (end != name.c_str() && *end == '\0' && tid > 0) tasks.push_back(static_cast<pid_t>(tid));
    }
    return tasks;
}

// Waits for the task's stop after the interrupt; a signal stop that comes
// first is kept, to be handed back at detach.
bool wait_for_stop(TaskRegisters& task) {
    for (;;) {
        int status = 0;
        // __WALL covers threads made by clone as well as the main thread.
        const pid_t got = ::waitpid(task.tid, &status, __WALL);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
        if (!WIFSTOPPED(status)) continue;
        // The event sits above the low 16 bits of the status. An interrupt's stop has
        // PTRACE_EVENT_STOP there, while a plain signal stop for SIGSEGV has 0 there and 11 as
        // WSTOPSIG. Either way the task now stands still, so both return true.
        if ((status >> 16) == PTRACE_EVENT_STOP) return true;
        task.pending_signal = WSTOPSIG(status);
        return true;
    }
}

// Failing to read the general registers only logs a warning: the task stays in the capture with
// its registers at zero, because it is stopped and still has to be detached. Missing
// floating-point registers are told by have_floating.
void read_registers(TaskRegisters& task) {
    iovec general{&task.general, sizeof task.general};
    if (::ptrace(PTRACE_GETREGSET, task.tid, NT_PRSTATUS, &general) != 0)
        logging::logger(log_target)->warn("no registers of thread {}: {}", task.tid, std::strerror(errno));
    iovec floating{&task.floating, sizeof task.floating};
    task.have_floating = ::ptrace(PTRACE_GETREGSET, task.tid, NT_PRFPREG, &floating) == 0;
}

}  // namespace

std::expected<ProcessCapture, std::string> ProcessCapture::seize(pid_t pid) {
    // From here on each stopped task is held by `capture`, whose destructor lets the tasks go on
    // whichever path leaves the function.
    ProcessCapture capture(pid);
    std::set<pid_t> tried;
    std::string first_error;
    // Threads started while the first ones were being stopped show up on
    // the next reading of the list.
    for (bool found_new = true; found_new;) {
        found_new = false;
        for (const pid_t tid : list_tasks(pid)) {
            // Each id is tried once, even if it failed, so a thread that cannot be seized does not
            // keep the loop running; it ends on the first pass without a new id.
            if (!tried.insert(tid).second) continue;
            found_new = true;
            // PTRACE_SEIZE attaches without stopping the thread, which is why the interrupt and
            // the wait follow.
            if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
                if (first_error.empty()) first_error = std::strerror(errno);
                continue;
            }
            TaskRegisters task;
            task.tid = tid;
            if (::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0 || !wait_for_stop(task)) {
                ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
                continue;
            }
            read_registers(task);
            capture.tasks_.push_back(task);
        }
    }
    if (capture.tasks_.empty())
        return std::unexpected("cannot attach to process " + std::to_string(pid) + ": " +
                               (first_error.empty() ? std::string("it has no threads") : first_error));
    // The main thread (tid = pid) first, the rest in id order, as readers
    // of the thread list expect.
    std::ranges::sort(capture.tasks_, [pid](const TaskRegisters& a, const TaskRegisters& b) {
        // For pid 500 and the tasks 498, 510 and 500 the order becomes 500, 498, 510.
        if ((a.tid == pid) != (b.tid == pid)) return a.tid == pid;
        return a.tid < b.tid;
    });
    return capture;
}

ProcessCapture::ProcessCapture(ProcessCapture&& other) noexcept
    : pid_(other.pid_), tasks_(std::move(other.tasks_)) {
    // The source must end up empty, or its destructor would detach the tasks the new object still
    // relies on being stopped.
    other.tasks_.clear();
}

ProcessCapture::~ProcessCapture() { detach_all(); }

void ProcessCapture::detach_all() {
    // The last argument of the detach is the signal to deliver as the task resumes; 0 delivers
    // none. A signal swallowed by the stop would otherwise be lost to the process.
    for (const TaskRegisters& task : tasks_)
        ::ptrace(PTRACE_DETACH, task.tid, nullptr,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(task.pending_signal)));
    tasks_.clear();
}

bool ProcessCapture::has_task(pid_t tid) const {
    return std::ranges::any_of(tasks_, [tid](const TaskRegisters& task) { return task.tid == tid; });
}

std::vector<std::byte> ProcessCapture::read(std::uint64_t address, std::size_t size) const {
    std::vector<std::byte> bytes(size);
    iovec local{bytes.data(), size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // The address belongs to the other process and is never dereferenced here. A read can come
    // back short, so callers that need a whole record compare the size.
    const ssize_t got = ::process_vm_readv(pid_, &local, 1, &remote, 1, 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace harvel::crash::minidump
