#pragma once
// What a crashing process leaves for the monitor to read: the signal's
// details and the thread's context at the fault (or at a requested dump),
// in one block whose address rides in the dump request's
// `exception_pointers`. The monitor is the same program file, so the
// layout is the same on both sides.

#include <signal.h>
#include <ucontext.h>

namespace harvel::crash::minidump {

struct CrashBlock {
    siginfo_t info;
    ucontext_t context;
};

}  // namespace harvel::crash::minidump
