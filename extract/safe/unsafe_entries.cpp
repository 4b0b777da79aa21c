/*
 * Finds the entries below a folder that can't be moved as they are, and can clear them away in
 * place. The scan holds each path to the same rules as a name from an archive and records why it
 * fails. Clearing runs that scan first, then renames an entry where only its name is at fault and
 * removes it otherwise, returning the list of what was changed or left out.
 */
#include "extract/safe/unsafe_entries.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "extract/safe/entry_path.h"
#include "extract/safe/move_into_place.h"
#include "i18n/owned_fd.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view link_reason = "link";

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

// An entry that is found is not entered, so one record stands for everything below it and no
// recorded path lies beneath another.
std::expected<std::vector<UnsafeEntry>, std::error_code> find_unsafe_entries(const fs::path& root,
                                                                             std::uint64_t max_depth) {
    std::vector<UnsafeEntry> found;
    struct stat root_stat {};
    if (::lstat(root.c_str(), &root_stat) != 0) return std::unexpected(last_error());
    std::vector<fs::path> stack{root};
    while (!stack.empty()) {
        const fs::path current = std::move(stack.back());
        stack.pop_back();
        std::error_code error;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
            struct stat own {};
            if (::lstat(it->path().c_str(), &own) != 0) return std::unexpected(last_error());
            const std::string raw_relative = it->path().lexically_relative(root).native();
            // The lossy text is only for showing; the checks below use the raw bytes, since
            // replaced bytes would no longer match the name on disk.
            const std::string relative = engine::utf8_lossy(raw_relative);
            // A device number other than the root's marks a mount point, which is recorded with
            // the same reason as a link.
            if (S_ISLNK(own.st_mode) || own.st_dev != root_stat.st_dev) {
                found.push_back({it->path(), relative, std::string(link_reason)});
                continue;
            }
            const auto safe = safe_entry_path(raw_relative, max_depth);
            if (!safe) {
                found.push_back({it->path(), relative, std::string(safe.error())});
                continue;
            }
            // The path is acceptable only if cleaning leaves it as it was. A file named "a\b"
            // comes back as "a/b", so it differs and is recorded.
            if (safe->native() != raw_relative) {
                found.push_back({it->path(), relative, std::string(unsafe_name_reason)});
                continue;
            }
            // Reached only by folders on the root's own file system whose path passed every check.
            if (S_ISDIR(own.st_mode)) stack.push_back(it->path());
        }
        if (error) return std::unexpected(error);
    }
    return found;
}

// Decides by the text of the reason, so it depends on the scan storing these same constants.
bool only_the_name_is_unsafe(const UnsafeEntry& entry) {
    // A ":" is a drive or stream on Windows but a plain character here:
    // the name is all that is wrong with it.
    return entry.reason == unsafe_name_reason || entry.reason == reason::drive_or_stream;
}

std::expected<std::vector<LeftOut>, std::error_code> remove_unsafe_entries(const fs::path& root,
                                                                           std::uint64_t max_depth) {
    auto found = find_unsafe_entries(root, max_depth);
    if (!found) return std::unexpected(found.error());
    std::vector<LeftOut> left_out;
    for (const UnsafeEntry& entry : *found) {
        struct stat own {};
        // Looks again at the moment of acting: an entry that has become a link since the scan must
        // not be kept under a new name.
        if (::lstat(entry.path.c_str(), &own) != 0) return std::unexpected(last_error());
        if (only_the_name_is_unsafe(entry) && !S_ISLNK(own.st_mode)) {
            i18n::OwnedFd parent(::open(entry.path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const std::string name = entry.path.filename().native();
            if (parent.get() >= 0 &&
                rename_no_replace(parent.get(), name.c_str(), parent.get(), engine::sanitize_file_name(name))) {
                left_out.push_back({entry.relative, std::string(renamed_reason)});
                continue;
            }
        }
        std::error_code ignored;
        if (S_ISDIR(own.st_mode)) fs::remove_all(entry.path, ignored);
        else if (!fs::remove(entry.path, ignored)) ::rmdir(entry.path.c_str());
        left_out.push_back({entry.relative, entry.reason});
    }
    return left_out;
}

}  // namespace harvel::extract
