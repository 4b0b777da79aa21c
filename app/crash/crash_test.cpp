// The crash test's words.

#include "app/crash/crash_test.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "crash/fatal.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

// Busy on the processor for 12 s.
void spin_for_test() {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 12s) {
    }
}

// Blocked for good without using the processor.
[[noreturn]] void hang_for_test() {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    for (;;) never.wait(lock);
}

}  // namespace

// The null store is the point: the undefined-behaviour checks of the
// sanitizer build must let it reach the fault.
[[gnu::noinline, gnu::no_sanitize_undefined]] void crash_test(std::string_view word) {
    const char* switch_value = std::getenv("QRV_CRASH_TEST");
    if (switch_value == nullptr || std::string_view(switch_value) != "1") return;
    logging::logger("harvel::crash")->warn("crash test: {}", word);
    if (word == "spin") {
        spin_for_test();
    } else if (word == "freeze") {
        hang_for_test();
    } else if (word == "panic") {
        crash::fatal("crash test: a panic on purpose");
    } else if (word == "crash") {
        // Through a pointer the compiler cannot see through: a real store.
        volatile int* volatile target = nullptr;
        *target = 1;
    } else if (word == "abort") {
        // No handler runs, no dump is made: the end a kill gives.
        ::kill(::getpid(), SIGKILL);
    }
}

}  // namespace harvel::app
