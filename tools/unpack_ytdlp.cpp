/*
 * Turns a zip held in memory into an installed program. The entries are written into a staging
 * folder made inside the tool folder, and the result is checked, made runnable and marked with its
 * address there. Only then is it renamed to a version folder and recorded as current, so a failure
 * before those last two steps leaves earlier versions and the record as they were. Errors of the
 * extraction code become the installer's own kinds on the way.
 */
#include "tools/unpack_ytdlp.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "extract/lib/records.h"
#include "extract/safe/context.h"
#include "extract/safe/staging.h"
#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"
#include "tools/private_folder.h"
#include "tools/program_file.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Must stand beside the program in the archive; place() refuses a build without it.
constexpr std::string_view internal_folder = "_internal";

InstallError io_error(std::error_code code) { return InstallError{InstallError::Io{engine::IoError::from_code(code)}}; }
InstallError bad(std::string detail) { return InstallError{InstallError::BadRelease{std::move(detail)}}; }
InstallError unsafe() { return bad("unsafe name in the archive"); }

// Every entry goes through the extraction's writer, beneath the staging
// folder: a name it refuses or changes the meaning of, a link or a device
// fails the whole unpack.
std::expected<void, InstallError> unpack_into(const extract::StagingFolder& staging, std::string_view bytes) {
    auto made = extract::new_archive_reader();
    if (!made) return std::unexpected(bad(extract::libarchive_missing));
    extract::ArchiveReader reader = std::move(*made);
    extract::libarchive()->archive_read_support_format_zip(reader.get());
    // libarchive reads straight from `bytes` without copying, so the buffer must stay alive for as
    // long as the reader is in use.
    if (extract::libarchive()->archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return std::unexpected(bad(extract::archive_error_text(reader.get())));
    extract::ExtractContext context(staging, extract::limits_for_archive(bytes.size()), nullptr);
    const auto walked = extract::walk_archive(reader.get(), context, {});
    if (!walked) {
        // I/O and damage errors keep their cause; every other walk error is reported as an unsafe
        // name.
        if (walked.error().is<extract::ExtractError::Io>())
            return std::unexpected(io_error(walked.error().as<extract::ExtractError::Io>().code));
        if (walked.error().is<extract::ExtractError::Damaged>())
            return std::unexpected(bad(walked.error().as<extract::ExtractError::Damaged>().message));
        return std::unexpected(unsafe());
    }
    // A walk can succeed and still have left entries out, and that fails the unpack too.
    if (!context.left_out().empty()) return std::unexpected(unsafe());
    return {};
}

// For version "1.2" this tries "1.2", then "1.2-2" up to "1.2-20", and gives nothing when all are
// taken. Since links aren't followed, a dangling link counts as taken. The answer is only a
// candidate: the rename in place() settles whether the name is still free.
std::optional<fs::path> free_version_folder(const fs::path& tool_folder, std::string_view version) {
    for (int n = 1; n <= most_version_folders; ++n) {
        const std::string name = n == 1 ? std::string(version) : std::string(version) + "-" + std::to_string(n);
        std::error_code error;
        const auto status = fs::symlink_status(tool_folder / name, error);
        if (error || !fs::exists(status)) return tool_folder / name;
    }
    return std::nullopt;
}

std::expected<fs::path, InstallError> place(const fs::path& tool_folder, extract::StagingFolder& staging,
                                            std::string_view version, std::string_view archive,
                                            std::string_view address) {
    if (auto unpacked = unpack_into(staging, archive); !unpacked) return std::unexpected(unpacked.error());
    const fs::path& work = staging.path();
    const fs::path program = work / program_file_name(Tool::YtDlp);
    std::error_code error;
    // Links aren't followed here, so a link in place of either one fails the check. A status that
    // can't be read is neither type, which is why `error` is not looked at.
    if (!fs::is_regular_file(fs::symlink_status(program, error)) ||
        !fs::is_directory(fs::symlink_status(work / internal_folder, error))) {
        return std::unexpected(InstallError{
            InstallError::Missing{InstallError::Missing::Part::program, "yt-dlp", {}}});
    }
    if (::chmod(program.c_str(), 0755) != 0) return std::unexpected(io_error({errno, std::generic_category()}));
    mark_downloaded_file(program, address);
    const auto folder = free_version_folder(tool_folder, version);
    if (!folder) return std::unexpected(bad("no free folder for " + std::string(version)));
    // Should the name have been taken since it was picked, RENAME_NOREPLACE makes this fail
    // instead of replacing what is there.
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, folder->c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(io_error({errno, std::generic_category()}));
    // The folder now lives under its version name, so staging must no longer clean it up.
    staging.forget();
    return *folder;
}

}  // namespace

std::expected<Installed, InstallError> unpack_ytdlp(const fs::path& tools, std::string_view version,
                                                    std::string_view archive, std::string_view address,
                                                    const ToolFolderLock& held) {
    // Checked first because the text becomes part of a folder name.
    if (auto checked = check_version_text(version); !checked) return std::unexpected(checked.error());
    const fs::path tool_folder = tools::tool_folder(tools, Tool::YtDlp);
    // An error code is true when it holds a failure.
    if (auto made = make_private_folders(tool_folder)) return std::unexpected(io_error(made));
    // A failure drops the staging folder with whatever was written.
    auto staging = extract::make_staging_folder(tool_folder);
    if (!staging) return std::unexpected(io_error(staging.error()));
    auto folder = place(tool_folder, *staging, version, archive, address);
    if (!folder) return std::unexpected(folder.error());
    return write_current_json_locked(tool_folder, Installed{std::string(version), *folder / program_file_name(Tool::YtDlp)},
                                     held);
}

}  // namespace harvel::tools
