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
// child runs, the launcher outlives SIGINT, SIGTERM, SIGHUP and SIGQUIT:
// the first three, when another process sent them (a `kill`, a
// supervisor), are passed on to the child, which decides what they do (a
// download pauses); when a terminal sent them (Ctrl+C, a hang-up), the
// child got its own. The child starts with all four at their defaults, but
// for a SIGHUP that the launcher was started with ignored (nohup).
std::expected<int, int> run_app_cli(const std::filesystem::path& program,
                                    std::span<const std::string> args);

}  // namespace harvel::launcher
