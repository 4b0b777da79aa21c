/*
 * Finds the volumes of a RAR set on disk and has libarchive read them as one archive.
 * `rar_volumes` takes the naming pattern from whichever volume it is given and probes for the
 * others from number 1 up, so the set starts at its first volume even when a later one was passed.
 * `extract_rar` opens that list in order and leaves the entries to `walk_archive`, then turns a
 * failure caused by encryption into a request for 7-Zip.
 */
#include "extract/single/rar_reader.h"

#include <sys/stat.h>

#include <cstdio>

#include "extract/lib/archive_kind.h"
#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"
#include "extract/volumes/volume_name.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t rar_tail_bytes = 4;   // ".rar"
constexpr std::size_t part_mark_bytes = 5;  // ".part"
constexpr std::uint32_t most_volumes = 100000;
// Looked past while finding the set's last volume, as for numbered sets:
// a gap below it is a missing volume, named, not a damaged archive.
constexpr std::uint32_t most_missing_in_a_row = 10;

// Any failure of `stat` counts as a volume that is not there.
bool volume_exists(const fs::path& path) {
    struct stat ignored {};
    return ::stat(path.c_str(), &ignored) == 0;
}

std::string padded(std::uint32_t number, std::size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The name of volume `k` of the set that `name` belongs to, in the case
// and number width of `name`.
std::string volume_name_for(const std::string& name, const Volume& volume, std::uint32_t k) {
    // For "Movie.part01.rar" with base "Movie" the tail is ".part01.rar", 11 characters, so the
    // width is 11 - 5 - 4 = 2 and volume 3 becomes "Movie.part03.rar".
    const std::string tail = name.substr(volume.base.size());
    if (volume.style == VolumeStyle::PartRar) {
        const std::size_t width = tail.size() - part_mark_bytes - rar_tail_bytes;
        return volume.base + tail.substr(0, part_mark_bytes) + padded(k, width) + tail.substr(tail.size() - rar_tail_bytes);
    }
    // Old style: base.rar, then base.r00, base.r01 ...
    const char r = tail.size() > 1 ? tail[1] : 'r';
    // The letter after the dot sets the case: from "MOVIE.R00", volume 1 is "MOVIE.RAR" and volume
    // 2 is "MOVIE.R00", number k - 2.
    if (k == 1) return volume.base + "." + r + (r == 'R' ? "AR" : "ar");
    return volume.base + "." + r + padded(k - 2, 2);
}

}  // namespace

std::expected<std::vector<fs::path>, ExtractError> rar_volumes(const fs::path& archive) {
    const std::string name = file_name_text(archive);
    const auto volume = parse_volume_name(name);
    if (!volume || volume->style == VolumeStyle::Numbered) return std::vector<fs::path>{archive};
    std::vector<fs::path> paths;
    // 0 means no gap so far, which works because volumes count from 1. With volumes 1 to 3 on disk
    // this becomes 4, and 5 to 15 are still probed: if one of them exists, volume 4 is reported
    // missing, otherwise the set ends at 3.
    std::uint32_t first_missing = 0;
    for (std::uint32_t k = 1; k <= most_volumes; ++k) {
        fs::path candidate = archive.parent_path() / volume_name_for(name, *volume, k);
        if (volume_exists(candidate)) {
            if (first_missing != 0) return std::unexpected(ExtractError{ExtractError::MissingVolume{first_missing}});
            paths.push_back(std::move(candidate));
        } else if (first_missing == 0) {
            first_missing = k;
        } else if (k > first_missing + most_missing_in_a_row) {
            break;
        }
    }
    if (paths.empty()) return std::unexpected(ExtractError{ExtractError::MissingVolume{1}});
    return paths;
}

std::expected<void, ExtractError> extract_rar(const fs::path& archive, ExtractContext& context) {
    auto volumes = rar_volumes(archive);
    if (!volumes) return std::unexpected(volumes.error());
    std::vector<const char*> names;
    // The pointers borrow from the paths in `volumes`, which must stay unchanged until the open
    // call; the null added after them ends the list for libarchive.
    for (const fs::path& path : *volumes) names.push_back(path.c_str());
    names.push_back(nullptr);
    auto made = new_archive_reader();
    if (!made) return std::unexpected(made.error());
    ArchiveReader reader = std::move(*made);
    libarchive()->archive_read_support_format_rar(reader.get());
    libarchive()->archive_read_support_format_rar5(reader.get());
    if (libarchive()->archive_read_open_filenames(reader.get(), names.data(), archive_read_block) != ARCHIVE_OK) {
        // Asked first because `archive_error_outcome` keeps only ENOENT and EACCES as disk errors;
        // another system error, such as EIO, would be reported as damage.
        if (const int code = libarchive()->archive_errno(reader.get()); is_system_error(code))
            return std::unexpected(ExtractError::io(code));
        return std::unexpected(archive_error_outcome(reader.get()));
    }
    auto walked = walk_archive(reader.get(), context, {.encrypted_needs_seven_zip = true});
    // Encrypted headers fail the walk before an entry says it is encrypted.
    if (!walked && libarchive()->archive_read_has_encrypted_entries(reader.get()) > 0)
        return std::unexpected(ExtractError{ExtractError::NeedsSevenZip{}});
    return walked;
}

}  // namespace harvel::extract
