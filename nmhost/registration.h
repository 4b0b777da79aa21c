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

#include "ipc/browsers/host_folders.h"

namespace harvel::nmhost {

using ipc::HostFolder;
using ipc::host_folders;
using ipc::ManifestKind;
using ipc::RegistryRoot;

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
