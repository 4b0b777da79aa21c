#pragma once
// What tells an in-place extraction that stopped partway from one that
// never started or was left by another program: Brennix's own progress
// file beside the archive, and our run record in the runs folder, which
// names the output folder the next Extract continues in. A record is named
// by the hash of the archive path's exact bytes and names that path on its
// first line: on a case-sensitive file system "A.rar" and "a.rar" are two
// archives, and one must never continue into the other's folder.

#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

namespace harvel::extract {

// True while Brennix's progress file (the archive's name + ".brennix")
// exists, links not followed.
bool has_brennix_marker(const std::filesystem::path& archive);

std::filesystem::path run_record_path(const std::filesystem::path& runs, const std::filesystem::path& archive);

// The output folder the archive's record names; none without a record, an
// unreadable one, or one that names another archive.
std::optional<std::filesystem::path> read_run_record(const std::filesystem::path& runs,
                                                     const std::filesystem::path& archive);

// EILSEQ for a path that is not UTF-8, EINVAL for one holding a line feed.
std::expected<void, std::error_code> write_run_record(const std::filesystem::path& runs,
                                                      const std::filesystem::path& archive,
                                                      const std::filesystem::path& output);

// Deletes the record once the archive has no progress file; while it has
// one, the run is unfinished and the record stays. Errors are ignored.
void forget_run_record(const std::filesystem::path& runs, const std::filesystem::path& archive);

}  // namespace harvel::extract
