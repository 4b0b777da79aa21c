#pragma once
// Resume sidecars that no row names. A program killed between an add and
// the save that held it leaves a download's sidecar and part file behind
// with no row; they are the only trace of that download, so they are told
// at start (path and size) and never deleted: the user decides.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace harvel::app {

struct StraySidecar {
    std::filesystem::path path;
    std::uintmax_t size = 0;

    bool operator==(const StraySidecar&) const = default;
};

// The sidecars directly in `folders` whose normal path (as its bytes) is not in `named`, by
// path; a folder that cannot be read is passed over.
std::vector<StraySidecar> stray_sidecars(std::span<const std::filesystem::path> folders,
                                         const std::unordered_set<std::string>& named);

}  // namespace harvel::app
