#pragma once
// Where the browsers look for native-messaging host manifests on Linux:
// each Chromium browser's folder under $XDG_CONFIG_HOME and Firefox's under
// the home, per user, and the folders some of them read for every user.
// harvel-nmhost writes its manifests there; harvel reads them to tell the
// registration's state.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace harvel::ipc {

enum class ManifestKind : std::uint8_t { Chromium, Firefox };
enum class RegistryRoot : std::uint8_t { User, Machine };

struct HostFolder {
    std::filesystem::path folder;
    ManifestKind kind;
    // The same browser's folder for every user, for repair; empty when
    // the browser reads none.
    std::filesystem::path machine_folder;
};

inline constexpr std::string_view host_manifest_file_name = "com.harvel.host.json";

// The browsers' folders under the root, in registration order.
std::vector<HostFolder> host_folders(RegistryRoot root);

std::filesystem::path host_manifest_file(const std::filesystem::path& folder);

}  // namespace harvel::ipc
