#pragma once
// The native crash handler: on a fatal signal the crashing thread leaves
// its {siginfo, ucontext} block, asks the monitor for a dump over a
// connection of its own (opened at attach time, so a crash while another
// thread talks to the monitor never waits on that), waits for DumpDone,
// then restores the default action and raises the signal again: returning
// would only run the fault once more. Everything the handler touches is
// allocated before; one dump at a time.

#include <filesystem>

namespace harvel::crash {

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP and SIGSYS (on the alternate stack) after connecting to the
// monitor listening at `socket`. False (with a warning) when it could not
// connect, or when a handler is attached already. Any thread may attach;
// a thread that is to survive its own stack overflow keeps a SignalStack.
bool attach_crash_handler(const std::filesystem::path& socket);

// A dump of the running process asked for on the calling thread with its
// getcontext() and the code 0x0CCA11ED; true when the monitor answered.
// False without a handler, or while another dump is being taken.
bool write_crash_report_now();

// A 64 KiB alternate signal stack for the calling thread while it lives,
// so a stack overflow still reaches the handler; a thread that has one
// already keeps it.
class SignalStack {
public:
    SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;
    ~SignalStack();

private:
    void* memory_ = nullptr;
};

// Puts SIGABRT back to its default action, so the abort() that follows a
// reported panic makes no second dump.
void reset_abort_to_default();

}  // namespace harvel::crash
