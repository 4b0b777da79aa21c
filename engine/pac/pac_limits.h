#pragma once
// What one evaluation of a proxy script may use. The defaults hold in the
// program; tests shrink the time to see the limits act.

#include <chrono>
#include <cstddef>

namespace harvel::engine {

struct PacLimits {
    // The script engine's garbage-collected heap.
    std::size_t memory_bytes = 32 * 1024 * 1024;
    // Native stack the script may use; recursion past it is an error.
    std::size_t stack_bytes = 512 * 1024;
    // The script's own running time, from the start of the evaluation.
    std::chrono::milliseconds budget{2'000};
    // Time spent in name look-ups does not count against the budget, up to
    // this much more: no evaluation runs past budget + lookup_allowance.
    std::chrono::milliseconds lookup_allowance{30'000};
};

}  // namespace harvel::engine
