/*
 * Builds the list of folders that hold native-messaging host manifests, either for one user or for
 * the whole machine. Two fixed tables, one of Chromium rows and one Firefox pair, are joined at
 * run time to the config folder and the home read from the environment. The user list pairs each
 * folder with the same browser's machine folder, so a caller can compare both registrations.
 * Nothing here touches the disk, so a returned folder may not exist.
 */
#include "ipc/browsers/host_folders.h"

#include <cstdlib>

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;

// `under_config` is relative and gets joined to the config folder; `machine_folder` is absolute,
// or empty for a browser without one.
struct UserFolder {
    std::string_view under_config;
    std::string_view machine_folder;
};

// Chromium browsers read $XDG_CONFIG_HOME/<browser>/NativeMessagingHosts,
// Firefox ~/.mozilla/native-messaging-hosts.
constexpr UserFolder chromium_user_folders[] = {
    {"google-chrome/NativeMessagingHosts", "/etc/opt/chrome/native-messaging-hosts"},
    {"chromium/NativeMessagingHosts", "/etc/chromium/native-messaging-hosts"},
    {"microsoft-edge/NativeMessagingHosts", "/etc/opt/edge/native-messaging-hosts"},
    {"BraveSoftware/Brave-Browser/NativeMessagingHosts", ""},
    {"vivaldi/NativeMessagingHosts", ""},
};
constexpr std::string_view firefox_user_folder = ".mozilla/native-messaging-hosts";
constexpr std::string_view firefox_machine_folder = "/usr/lib/mozilla/native-messaging-hosts";

fs::path home_folder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? fs::path(home) : fs::path();
}

fs::path config_home() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over, so the result never hangs on the working directory
    // through this variable.
    if (config != nullptr && fs::path(config).is_absolute()) return config;
    return home_folder() / ".config";
}

}  // namespace

std::vector<HostFolder> host_folders(RegistryRoot root) {
    std::vector<HostFolder> folders;
    if (root == RegistryRoot::Machine) {
        for (const UserFolder& row : chromium_user_folders) {
            // Skipping the empty rows leaves Chrome, Chromium and Edge here, then Firefox.
            if (!row.machine_folder.empty()) folders.push_back({row.machine_folder, ManifestKind::Chromium, {}});
        }
        folders.push_back({firefox_machine_folder, ManifestKind::Firefox, {}});
        return folders;
    }
    const fs::path config = config_home();
    for (const UserFolder& row : chromium_user_folders) {
        // Rows without a machine folder stay in the user list; their empty text becomes the empty
        // path that `HostFolder` documents.
        folders.push_back({config / row.under_config, ManifestKind::Chromium, fs::path(row.machine_folder)});
    }
    folders.push_back({home_folder() / firefox_user_folder, ManifestKind::Firefox, fs::path(firefox_machine_folder)});
    return folders;
}

fs::path host_manifest_file(const fs::path& folder) { return folder / host_manifest_file_name; }

}  // namespace harvel::ipc
