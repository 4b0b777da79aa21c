#pragma once
// A numbered split set (Backup.zip.001, .002 ...) found by name and opened
// as one file: a reader seeks and reads across the volumes as if they had
// been joined, and a missing volume is named before anything is read.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "extract/lib/records.h"
#include "i18n/owned_fd.h"

namespace harvel::extract {

// Every path of the set that `volume` belongs to, from .001 to the last
// one found, present or not; never empty. Up to ten missing numbers in a
// row are passed over while looking for the last.
std::vector<std::filesystem::path> numbered_volumes(const std::filesystem::path& volume);

class VolumeChain {
public:
    struct Part {
        i18n::OwnedFd file;
        std::uint64_t length = 0;
    };

    explicit VolumeChain(std::vector<Part> parts);

    // Bytes placed at the start of `buffer`, 0 at the end. A read never
    // spans two volumes: at a boundary it returns the rest of the one.
    std::expected<std::size_t, std::error_code> read(std::span<char> buffer);
    void seek(std::uint64_t offset) { position_ = offset; }
    void seek_to_end() { position_ = total_; }

    std::uint64_t position() const { return position_; }
    std::uint64_t size() const { return total_; }
    std::size_t volume_count() const { return parts_.size(); }

private:
    std::vector<Part> parts_;
    std::uint64_t total_ = 0;
    std::uint64_t position_ = 0;
};

// `MissingVolume` with the first volume that does not exist, else `Io`.
std::expected<VolumeChain, ExtractError> open_volume_chain(const std::filesystem::path& volume);

// A numbered volume's set opened whole and closed again, so that a missing
// volume is named by its number before an outside program sees the set;
// any other archive passes.
std::expected<void, ExtractError> check_numbered_set(const std::filesystem::path& archive);

}  // namespace harvel::extract
