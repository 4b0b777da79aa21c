// The reasons' words, the reason of a requested dump and the dumps' names.

#include "crash/crash_reason.h"

#include <ctime>

namespace harvel::crash {

std::string_view reason_word(CrashReason reason) {
    switch (reason) {
        case CrashReason::Panic: return "panic";
        case CrashReason::Freeze: return "freeze";
        case CrashReason::Exit: return "exit";
        case CrashReason::Crash: break;
    }
    return "crash";
}

// The order decides when several records are held: a panic outranks a freeze. A held freeze with
// answers_again set no longer counts, so unless `frozen` is set such a dump is named a crash.
CrashReason dump_reason(const MonitorRecords& records) {
    if (records.panic) return CrashReason::Panic;
    if (records.frozen) return CrashReason::Freeze;
    if (records.freeze && !records.answers_again) return CrashReason::Freeze;
    return CrashReason::Crash;
}

std::string dump_file_name(CrashReason reason) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    // The stamp takes 19 of the 32 characters, and strftime returns that length without the
    // terminator.
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(stamp, length) + "-" + std::string(reason_word(reason));
}

}  // namespace harvel::crash
