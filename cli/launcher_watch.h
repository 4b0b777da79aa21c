#pragma once
// The command line started by harvel-cli ends when the launcher does: the
// console belongs to the launcher, and whoever waits for it has gone.

#include <cstdint>

namespace harvel::cli {

// Starts a thread that ends the process with exit code 1 once the process
// `pid` has ended. A process that cannot be watched (it has already gone)
// is ignored.
void watch_launcher(std::uint32_t pid);

}  // namespace harvel::cli
