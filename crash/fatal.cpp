// The fatal-error call.

#include "crash/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crash/native_handler.h"

namespace harvel::crash {
namespace {
std::atomic<FatalReporter> reporter_cell{nullptr};
}  // namespace

void set_fatal_reporter(FatalReporter reporter) { reporter_cell = reporter; }

void fatal(std::string_view message, std::source_location where) {
    const std::string location =
        std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" + std::to_string(where.column());
    // Loaded once, so the test and the call use the same pointer even if another thread sets a new
    // one in between.
    if (const FatalReporter reporter = reporter_cell.load()) {
        reporter(message, location);
    } else {
        // The length is given because a string_view need not end in a null.
        std::fprintf(stderr, "fatal: %.*s at %s\n", static_cast<int>(message.size()), message.data(), location.c_str());
    }
    // Must stay directly before abort(), after the reporter has returned.
    reset_abort_to_default();
    std::abort();
}

}  // namespace harvel::crash
