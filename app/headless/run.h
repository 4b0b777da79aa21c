#pragma once
// `harvel --headless`: the whole application without a window, in the
// foreground, until a signal, `harvel /exit` or the application's own quit
// stops it. Its result is the process's exit code: 0 after an orderly
// stop with the list saved, 1 when it cannot start.

#include <span>
#include <string>

namespace harvel::app::headless {

// `arguments` without the program path.
int run(std::span<const std::string> arguments);

}  // namespace harvel::app::headless
