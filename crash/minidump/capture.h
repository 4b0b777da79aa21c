#pragma once
// Holding a running process still while its dump is written: every task is
// seized and interrupted (the task list re-read until no new one appears),
// its registers read, and every task detached again when the capture ends,
// on every path. Memory is read with process_vm_readv.

#include <sys/types.h>
#include <sys/user.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace harvel::crash::minidump {

struct TaskRegisters {
    pid_t tid = 0;
    user_regs_struct general{};
    user_fpregs_struct floating{};
    bool have_floating = false;
    int pending_signal = 0;  // a signal the stop took, handed back at detach
};

class ProcessCapture {
public:
    // Seizes every task of `pid`; an error text when not even one could be.
    static std::expected<ProcessCapture, std::string> seize(pid_t pid);

    ProcessCapture(ProcessCapture&& other) noexcept;
    ProcessCapture& operator=(ProcessCapture&&) = delete;
    ProcessCapture(const ProcessCapture&) = delete;
    ~ProcessCapture();

    pid_t pid() const { return pid_; }
    const std::vector<TaskRegisters>& tasks() const { return tasks_; }
    bool has_task(pid_t tid) const;

    // The bytes at `address`, as many as could be read (none on failure).
    std::vector<std::byte> read(std::uint64_t address, std::size_t size) const;

private:
    explicit ProcessCapture(pid_t pid) : pid_(pid) {}
    void detach_all();

    pid_t pid_ = 0;
    std::vector<TaskRegisters> tasks_;
};

}  // namespace harvel::crash::minidump
