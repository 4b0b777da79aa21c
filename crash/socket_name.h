#pragma once
// Where the crash monitor listens: qrv-crash-<pid>.sock in a folder only
// this user can enter: $XDG_RUNTIME_DIR/harvel, else "run" inside the data
// folder, else a fresh folder made by mkdtemp in the system's temporary
// folder. Never a guessable name in a shared folder, where another user
// could take it first (and so turn crash reports off) or talk to the
// monitor. A place passed over is named with the reason.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harvel::crash {

struct SocketPlace {
    std::filesystem::path socket;
    // "{folder} is not a private folder of this user", one per place passed over.
    std::vector<std::string> passed_over;

    bool operator==(const SocketPlace&) const = default;
};

// A folder is made 0700 when missing and used only when it is a folder
// (not a link) of this user without other users' access; the first such
// place wins. Fails only when even mkdtemp does.
std::expected<SocketPlace, std::string> choose_crash_socket(std::uint32_t pid,
                                                            const std::optional<std::filesystem::path>& data_folder);

// The place this process's monitor listens at, once it was chosen.
std::optional<SocketPlace> chosen_crash_socket();
void set_chosen_crash_socket(SocketPlace place);

}  // namespace harvel::crash
