#pragma once
// The pair of files beside a download's destination: the resume sidecar
// (destination + ".qrv.json") and the part file (destination + ".qrv.part").

#include <filesystem>
#include <string_view>

namespace harvel::engine {

inline constexpr std::string_view sidecar_suffix = ".qrv.json";
inline constexpr std::string_view part_suffix = ".qrv.part";
// Names of earlier versions; read through the migration, never written.
inline constexpr std::string_view legacy_sidecar_suffix = ".tavren.json";
inline constexpr std::string_view legacy_part_suffix = ".tavren.part";

std::filesystem::path state_path(const std::filesystem::path& destination);
std::filesystem::path part_path(const std::filesystem::path& destination);

// Moves a download left under the former names to the current ones, the
// part file first so that a sidecar never stands without its data. Nothing
// moves when a current sidecar or part file is already there. True when the
// former sidecar was moved; failures are not reported otherwise.
bool migrate_legacy_sidecar(const std::filesystem::path& destination);

}  // namespace harvel::engine
