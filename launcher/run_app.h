#pragma once
// Running `harvel` with the command line: "--cli=" and the launcher's
// process id, then the user's arguments unchanged, as an argument vector
// (no shell, no quoting).

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace harvel::launcher {

// The child's exit code, or 128 and the signal number when a signal ended
// it; the errno value when it could not be started or waited for. While the
// child runs, the launcher ignores SIGINT and SIGQUIT: the terminal sends
// them to both, and the child alone decides (a download pauses). The child
// starts with both at their defaults.
std::expected<int, int> run_app_cli(const std::filesystem::path& program,
                                    std::span<const std::string> args);

}  // namespace harvel::launcher
