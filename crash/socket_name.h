#pragma once
// Where the crash monitor listens: qrv-crash-<pid>.sock in a folder only
// this user can enter, $XDG_RUNTIME_DIR/harvel, or without XDG_RUNTIME_DIR
// harvel-<uid> in the system's temporary folder. Never a guessable name in
// a shared folder, where another user could take it first or talk to the
// monitor.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace harvel::crash {

// The folder is made 0700 when missing and used only when it is a folder
// (not a link) of this user with mode 0700; otherwise the reason why not.
std::expected<std::filesystem::path, std::string> crash_socket_name(std::uint32_t pid);

}  // namespace harvel::crash
