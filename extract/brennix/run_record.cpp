/*
 * Keeps one small text file per archive path, holding the archive's path and its output folder on
 * a line each. Writing refuses paths that would not read back as those two lines, and reading
 * accepts a record when its first line equals the path asked for. Deleting depends on Brennix's
 * progress file, so a record outlives a run that did not finish.
 */
#include "extract/brennix/run_record.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "i18n/atomic_save.h"
#include "i18n/regular_file.h"
#include "i18n/text_pieces.h"
#include "platform/keychain/keychain_names.h"
#include "i18n/private_folders.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

// A record is two short paths; anything far larger is not one of ours.
constexpr std::uint64_t record_limit = 1 << 16;

// The first two lines, a carriage return before a line feed dropped.
bool two_lines(std::string_view text, std::string_view& first, std::string_view& second) {
    // Both lines must end in a line feed, so a record cut off within the second path is refused
    // instead of yielding a shortened folder name. "/d/a.rar\r\n/d/out\n" gives "/d/a.rar" and
    // "/d/out". After false, `first` may already be set and must not be used.
    std::string_view* into[] = {&first, &second};
    for (std::string_view* line : into) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return false;
        *line = text.substr(0, end);
        if (line->ends_with('\r')) line->remove_suffix(1);
        text.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

bool has_brennix_marker(const fs::path& archive) {
    fs::path marker = archive;
    // Appends to the whole name and keeps the extension: "a.rar" becomes "a.rar.brennix".
    marker += ".brennix";
    struct stat status {};
    return ::lstat(marker.c_str(), &status) == 0;
}

fs::path run_record_path(const fs::path& runs, const fs::path& archive) {
    // 16 hex digits, ".run" and the closing zero take 21 of the 24 bytes.
    char name[24];
    std::snprintf(name, sizeof name, "%016" PRIx64 ".run", platform::secrets::fnv1a64(archive.native()));
    return runs / name;
}

std::optional<fs::path> read_run_record(const fs::path& runs, const fs::path& archive) {
    const auto text = i18n::read_regular(run_record_path(runs, archive), record_limit);
    if (!text || !i18n::is_utf8(*text)) return std::nullopt;
    std::string_view first;
    std::string_view second;
    if (!two_lines(*text, first, second)) return std::nullopt;
    // Two paths can share a hash and so a file name; comparing the full path keeps one archive
    // from continuing in the other's folder.
    if (first != archive.native() || second.empty()) return std::nullopt;
    return fs::path(std::string(second));
}

std::expected<void, std::error_code> write_run_record(const fs::path& runs, const fs::path& archive,
                                                      const fs::path& output) {
    for (const fs::path* path : {&archive, &output}) {
        if (!i18n::is_utf8(path->native())) return std::unexpected(std::error_code(EILSEQ, std::generic_category()));
        // A line feed inside a path would shift the lines, and the reader would take part of the
        // archive's path for the output folder.
        if (path->native().find('\n') != std::string::npos)
            return std::unexpected(std::error_code(EINVAL, std::generic_category()));
    }
    if (auto made = i18n::create_private_folders(runs); !made) return std::unexpected(made.error().code);
    const auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, run_record_path(runs, archive), archive.native() + "\n" + output.native() + "\n");
    if (!saved) return std::unexpected(saved.error().code);
    return {};
}

void forget_run_record(const fs::path& runs, const fs::path& archive) {
    if (has_brennix_marker(archive)) return;
    std::error_code ignored;
    fs::remove(run_record_path(runs, archive), ignored);
}

}  // namespace harvel::extract
