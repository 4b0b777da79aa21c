#pragma once
// Reading a browser's registered native-messaging host manifest: which
// program it names, whether that program is there, and whether the user's
// and the machine's registrations together need a repair.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::ipc {

enum class HostHealth : std::uint8_t { Ok = 0, BadManifest = 1, MissingProgram = 2 };

// Ok and MissingProgram carry the program's path, BadManifest the
// manifest's.
struct HostStatus {
    HostHealth health;
    std::filesystem::path path;

    bool operator==(const HostStatus&) const = default;
};

// Nothing needs doing; the registrations need repair; the user's is broken
// while the machine's works.
enum class RepairVerdict : std::uint8_t { Nothing = 0, Repair = 1, MachineWorks = 2 };

// Its string "path", trimmed, joined to the manifest's folder when
// relative; none when unreadable, not JSON or no usable path.
std::optional<std::filesystem::path> manifest_host_path(const std::filesystem::path& manifest);

// An existing entry that is no folder, links followed.
bool program_exists(const std::filesystem::path& path);

HostStatus host_manifest_status(const std::filesystem::path& manifest);

RepairVerdict repair_verdict(const std::optional<HostStatus>& user, const std::optional<HostStatus>& machine);

}  // namespace harvel::ipc
