#pragma once
// Putting a verified release file in place, by how this copy was
// installed: a release tarball (or a portable copy) is unpacked over the
// program folder, every replaced file kept as ".old" and listed for the
// next start's clean-up, then the new program is started with "/updated";
// an AppImage is replaced by the new one and started the same way; a .deb
// or .rpm is handed to the system's package installer. Blocking: run it on
// the blocking pool. Once started, only its two `cancel` checks (before the
// installer opens, before the restart) stop it.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harvel::app::update {

struct ApplyRequest {
    std::filesystem::path file;  // the verified download
    std::shared_ptr<std::atomic<bool>> cancel;
    std::uint8_t kind = 9;
    // The running program (`/proc/self/exe`'s target); none when unknown.
    std::optional<std::filesystem::path> program;
    std::optional<std::filesystem::path> updates;  // none without a data folder
};

// True: the update was only opened in the package installer (no restart).
using ApplyOutcome = std::expected<bool, std::string>;

ApplyOutcome apply_update(const ApplyRequest& request);

// The running program's path, or the system's text.
std::expected<std::filesystem::path, std::string> running_program();

// The environment the restarted program gets: this one's, with the data
// folder in QRV_DATA_DIR, so it finds the same folder however this one
// was told of it.
std::vector<std::string> updated_environment(const char* const* inherited,
                                             const std::optional<std::filesystem::path>& data);

// Starts `program` with the one argument "/updated", not waited for;
// "cancelled" when `cancel` is already set.
std::expected<void, std::string> relaunch_updated_program(const std::atomic<bool>& cancel,
                                                          const std::filesystem::path& program);

// The command ran and ended with 0.
bool command_succeeds(const std::vector<std::string>& command);

}  // namespace harvel::app::update
