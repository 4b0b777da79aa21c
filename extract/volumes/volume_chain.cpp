/*
 * Finds a numbered split set by name and reads its volumes through one shared position. The search
 * builds a list of paths that starts at volume 1, and opening walks it in order, so the first path
 * that fails is the lowest missing number. Each file's length is taken as it is opened, and reads
 * use the running sum of those lengths to find the volume that holds the position.
 */
#include "extract/volumes/volume_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "extract/lib/archive_kind.h"
#include "extract/volumes/volume_name.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t number_digits = 3;
constexpr unsigned last_number = 999;
// Passed over while looking for the last volume: a set still downloading
// may miss a few in the middle.
constexpr unsigned most_missing_in_a_row = 10;

// `number` must not exceed 999: the buffer holds three digits and the closing null, and snprintf
// would cut a fourth digit off.
std::string volume_name(const std::string& prefix, unsigned number) {
    char digits[number_digits + 1];
    std::snprintf(digits, sizeof digits, "%03u", number);
    return prefix + digits;
}

bool volume_exists(const fs::path& path) {
    struct stat ignored {};
    return ::stat(path.c_str(), &ignored) == 0;
}

}  // namespace

std::vector<fs::path> numbered_volumes(const fs::path& volume) {
    const std::string name = volume.filename().native();
    // "x.zip.005" gives "x.zip."; the digits are cut by count and not looked at.
    const std::string prefix = name.size() > number_digits ? name.substr(0, name.size() - number_digits) : "";
    const fs::path parent = volume.parent_path();
    unsigned last = 1;
    for (unsigned candidate = 2; candidate <= last_number; ++candidate) {
        if (volume_exists(parent / volume_name(prefix, candidate))) last = candidate;
        else if (candidate > last + most_missing_in_a_row) break;
    }
    std::vector<fs::path> paths;
    for (unsigned number = 1; number <= last; ++number) paths.push_back(parent / volume_name(prefix, number));
    return paths;
}

VolumeChain::VolumeChain(std::vector<Part> parts) : parts_(std::move(parts)) {
    for (const Part& part : parts_) total_ += part.length;
}

std::expected<std::size_t, std::error_code> VolumeChain::read(std::span<char> buffer) {
    // With parts of 100, 100 and 50 bytes, position 120 passes the first part and lands 20 bytes
    // into the second, where at most 80 are read. An empty part is passed over, and a position at
    // or past the total falls out of the loop to 0.
    std::uint64_t start = 0;
    for (const Part& part : parts_) {
        if (position_ < start + part.length) {
            const std::uint64_t within = position_ - start;
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), part.length - within));
            ssize_t got = 0;
            do {
                // pread takes its offset as an argument, so the file's own offset plays no part
                // and `position_` alone says where the next read starts.
                got = ::pread(part.file.get(), buffer.data(), want, static_cast<off_t>(within));
            } while (got < 0 && errno == EINTR);
            if (got < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
            position_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        start += part.length;
    }
    return 0;
}

std::expected<VolumeChain, ExtractError> open_volume_chain(const fs::path& volume) {
    std::vector<VolumeChain::Part> parts;
    std::uint32_t number = 0;
    for (const fs::path& path : numbered_volumes(volume)) {
        // The paths run from 1 without gaps, so counting them gives each volume's number.
        ++number;
        i18n::OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) {
            if (errno == ENOENT) return std::unexpected(ExtractError{ExtractError::MissingVolume{number}});
            return std::unexpected(ExtractError::io(errno));
        }
        struct stat own {};
        if (::fstat(file.get(), &own) != 0) return std::unexpected(ExtractError::io(errno));
        parts.push_back({std::move(file), static_cast<std::uint64_t>(own.st_size)});
    }
    return VolumeChain(std::move(parts));
}

std::expected<void, ExtractError> check_numbered_set(const fs::path& archive) {
    const auto volume = parse_volume_name(file_name_text(archive));
    // Other names, RAR sets among them, pass without a file being opened.
    if (!volume || volume->style != VolumeStyle::Numbered) return {};
    auto chain = open_volume_chain(archive);
    if (!chain) return std::unexpected(chain.error());
    return {};
}

}  // namespace harvel::extract
