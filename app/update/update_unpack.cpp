/*
 * Turns a downloaded release archive into a folder whose contents can be installed.
 * fresh_unpack_folder clears the place for it, unpack_update_archive fills a staging folder inside
 * the folder it is given, and update_top_folder picks the level of the result that holds the
 * files. Unpacking failures are sorted into two kinds, Io for the disk or system and BadRelease
 * for the archive itself.
 */
#include "app/update/update_unpack.h"


#include <system_error>

#include "extract/lib/records.h"
#include "extract/safe/context.h"
#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;
using tools::InstallError;

InstallError disk_error(std::error_code code) { return InstallError{InstallError::Io{engine::IoError::from_code(code)}}; }
InstallError release_error(std::string detail) { return InstallError{InstallError::BadRelease{std::move(detail)}}; }

// Damage keeps the walker's own message; every kind other than Io and Damaged shares one general
// text.
InstallError walk_failure(const extract::ExtractError& error) {
    if (error.is<extract::ExtractError::Io>()) return disk_error(error.as<extract::ExtractError::Io>().code);
    if (error.is<extract::ExtractError::Damaged>())
        return release_error(error.as<extract::ExtractError::Damaged>().message);
    return release_error("the archive can't be unpacked");
}

}  // namespace

std::expected<fs::path, std::string> fresh_unpack_folder(const std::optional<fs::path>& updates) {
    if (!updates) return std::unexpected(std::string("no data folder"));
    const fs::path folder = *updates / "unpacked";
    std::error_code ignored;
    // A failed removal is not reported here, and create_directories accepts a folder that already
    // exists, so leftovers alone do not cause an error.
    fs::remove_all(folder, ignored);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());
    return folder;
}

std::expected<extract::StagingFolder, InstallError> unpack_update_archive(const fs::path& archive_path,
                                                                          const fs::path& into) {
    std::error_code size_error;
    // Read first because the unpacking limits are worked out from the packed size; it also ends
    // the call for a missing archive before a staging folder is made.
    const auto size = fs::file_size(archive_path, size_error);
    if (size_error) return std::unexpected(disk_error(size_error));
    // Owned by this function until the last line, so each early return below drops the folder
    // along with whatever was written to it.
    auto staging = extract::make_staging_folder(into);
    if (!staging) return std::unexpected(disk_error(staging.error()));

    auto made = extract::new_archive_reader();
    if (!made) return std::unexpected(release_error(extract::libarchive_missing));
    extract::ArchiveReader reader = std::move(*made);
    // Only tar with optional gzip is enabled, so libarchive does not recognise a release in
    // another format, such as zip.
    extract::libarchive()->archive_read_support_format_tar(reader.get());
    extract::libarchive()->archive_read_support_format_gnutar(reader.get());
    extract::libarchive()->archive_read_support_filter_gzip(reader.get());
    if (extract::libarchive()->archive_read_open_filename(reader.get(), archive_path.c_str(), extract::archive_read_block) != ARCHIVE_OK) {
        const int code = extract::libarchive()->archive_errno(reader.get());
        // An error number from the system is reported as a disk error, while libarchive's own
        // codes mean that the archive is at fault.
        if (extract::is_system_error(code)) return std::unexpected(disk_error({code, std::generic_category()}));
        return std::unexpected(release_error(extract::archive_error_text(reader.get())));
    }
    // What the writer refuses (links, climbing names) is left out, not fatal.
    extract::ExtractContext context(*staging, extract::limits_for_archive(size), nullptr);
    if (auto walked = extract::walk_archive(reader.get(), context, {}); !walked)
        return std::unexpected(walk_failure(walked.error()));
    // Moved out of the expected, so ownership of the folder passes to the caller and the unpacked
    // files last as long as the caller keeps it.
    return std::move(*staging);
}

// A lone "harvel" folder gives "unpacked/harvel"; that folder beside a "README", a lone file, an
// empty folder or one that can't be read gives `unpacked`.
fs::path update_top_folder(const fs::path& unpacked) {
    std::error_code error;
    fs::directory_iterator entries(unpacked, error);
    if (error || entries == fs::directory_iterator()) return unpacked;
    // Copied, because the increment below moves the iterator off this entry.
    const fs::directory_entry first = *entries;
    if (entries.increment(error); error || entries != fs::directory_iterator()) return unpacked;
    // is_directory follows links, so the second test is what keeps a link to a folder from being
    // chosen.
    if (!first.is_directory(error) || first.is_symlink(error)) return unpacked;
    return first.path();
}

}  // namespace harvel::app::update
