#pragma once
// The host's registration with the browsers: a manifest named after the
// host in each browser's native-messaging folder, per user or for every
// user, pointing at this program. Register writes what differs, unregister
// removes our files, repair mends the user's broken entries.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harvel::nmhost {

enum class ManifestKind : std::uint8_t { Chromium, Firefox };
enum class RegistryRoot : std::uint8_t { User, Machine };

struct HostFolder {
    std::filesystem::path folder;
    ManifestKind kind;
    // The same browser's folder for every user, for repair; empty when
    // the browser reads none.
    std::filesystem::path machine_folder;
};

// The browsers' folders under the root, in registration order.
std::vector<HostFolder> host_folders(RegistryRoot root);

// The manifest's text for this program.
std::expected<std::string, std::string> manifest_text(ManifestKind kind, const std::filesystem::path& program);

// The file made current: written (0644, atomically) only when its JSON
// differs; missing folders are made.
std::expected<std::filesystem::path, std::string> write_manifest(ManifestKind kind, const std::filesystem::path& folder);

// Each prints its report line(s) on standard output.
std::expected<void, std::string> register_host(RegistryRoot root);
std::expected<void, std::string> unregister_host(RegistryRoot root);
std::expected<void, std::string> repair_host();

}  // namespace harvel::nmhost
