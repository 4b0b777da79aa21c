#pragma once
// Starting harvel when nothing answers on the channel: the program named
// by `app-path` beside the host, when that file is the user's own, else
// `harvel` beside the host; started in a session of its own, so a browser
// that ends the host's process group leaves it running.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace harvel::nmhost {

// The program to start from the host's folder. `app-path` counts only
// when owned by the user or root and writable by no one else (another
// user could otherwise make the host run their program), and only when
// its trimmed UTF-8 text is not blank.
std::filesystem::path program_to_start(const std::filesystem::path& host_folder);

// Started without arguments, standard streams on /dev/null; "cannot start
// {path}: {system text}" when it cannot be.
std::expected<pid_t, std::string> start_detached(const std::filesystem::path& program);

enum class ChildState : std::uint8_t { Running, Ended, Unknown };

// Without waiting; an ended child is reaped.
ChildState child_state(pid_t child);

}  // namespace harvel::nmhost
