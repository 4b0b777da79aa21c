// The two suffixes put on a destination, and the one-time renaming of an
// older pair, done only when no file of the new names is in the way.

#include "engine/state/sidecar_paths.h"

#include <system_error>

namespace harvel::engine {

namespace {

std::filesystem::path with_suffix(const std::filesystem::path& destination,
                                  std::string_view suffix) {
    std::filesystem::path path = destination;
    path += suffix;
    return path;
}

bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

}  // namespace

std::filesystem::path state_path(const std::filesystem::path& destination) {
    return with_suffix(destination, sidecar_suffix);
}

std::filesystem::path part_path(const std::filesystem::path& destination) {
    return with_suffix(destination, part_suffix);
}

bool migrate_legacy_sidecar(const std::filesystem::path& destination) {
    const auto legacy_sidecar = with_suffix(destination, legacy_sidecar_suffix);
    const auto legacy_part = with_suffix(destination, legacy_part_suffix);
    if (!file_exists(legacy_sidecar) || file_exists(state_path(destination)) ||
        file_exists(part_path(destination))) {
        return false;
    }
    if (file_exists(legacy_part) && !rename_over(legacy_part, part_path(destination))) return false;
    return rename_over(legacy_sidecar, state_path(destination));
}

}  // namespace harvel::engine
