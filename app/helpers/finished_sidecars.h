#pragma once
// Resume sidecars left beside finished files. A finished download keeps
// its sidecar until the list that records the end is on the disk; a kill in
// between leaves it there, and nothing else would ever take it away. At
// the next start each one that names its finished row's own address,
// beside a file of the row's whole size, is removed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace harvel::app {

struct FinishedFile {
    std::filesystem::path dest;
    std::uint64_t size = 0;
    std::string address;  // the row's address as its sidecar records it
};

// The sidecars removed; one that cannot be read, names another address,
// or lies beside a file that is missing or of another size stays.
std::vector<std::filesystem::path> remove_finished_sidecars(std::span<const FinishedFile> finished);

}  // namespace harvel::app
