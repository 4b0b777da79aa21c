/*
 * Moves a finished staging folder into its destination and counts the files that arrive. Both
 * routes, the folder as a whole or its top entries one by one, go through the same rename loop,
 * which settles a taken name by numbering. Files are reported to the hook only after their rename,
 * so it sees final paths. The staging object is owned for the length of the call, and whatever was
 * not moved is removed when it is destroyed.
 */
#include "extract/safe/move_into_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/naming/sanitize.h"
#include "extract/safe/entry_path.h"
#include "i18n/owned_fd.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view fallback_folder_name = "extracted";

// Empty unless a test sets it; the reference returned lets the setter replace the one shared hook.
std::function<void(int, const std::string&)>& before_rename() {
    static std::function<void(int, const std::string&)> hook;
    return hook;
}

std::unexpected<ExtractError> io_failure(int error_number) { return std::unexpected(ExtractError::io(error_number)); }

}  // namespace

void detail::set_before_rename(std::function<void(int, const std::string&)> hook) {
    before_rename() = std::move(hook);
}

// With 0, one top entry or none goes straight into the destination and two or more get a folder; 1
// asks for a folder whatever the count, and other values give none.
bool wants_own_folder(std::uint8_t subfolder, std::size_t top_entries) {
    if (subfolder == 0) return top_entries > 1;
    return subfolder == 1;
}

std::string own_folder_name(std::string_view stem) {
    std::string name = engine::sanitize_file_name(stem);
    return name.empty() ? std::string(fallback_folder_name) : name;
}

std::expected<Renamed, int> rename_no_replace(int from_folder, const char* from_name, int to_folder,
                                              std::string_view name) {
    Renamed taken{std::string(name), false};
    for (std::uint64_t n = 1;; ++n) {
        if (before_rename()) before_rename()(to_folder, taken.name);
        // The kernel tests the name and renames in one step, so a name taken by another process a
        // moment earlier gives EEXIST here and the loop goes on.
        if (::renameat2(from_folder, from_name, to_folder, taken.name.c_str(), RENAME_NOREPLACE) == 0) return taken;
        if (errno != EEXIST) return std::unexpected(errno);
        // Built from the original name each time: "a.txt", "a (1).txt", "a (2).txt", not "a (1)
        // (1).txt".
        taken = {numbered_name(name, n), true};
    }
}

// Walks with its own stack instead of recursion. An error ends the walk, but files already passed
// to the hook stay reported; an empty hook only counts.
std::expected<std::uint64_t, std::error_code> report_files(const fs::path& folder, const FileHook& on_file) {
    std::uint64_t files = 0;
    std::vector<fs::path> stack{folder};
    while (!stack.empty()) {
        const fs::path current = std::move(stack.back());
        stack.pop_back();
        std::error_code error;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
            const auto status = it->symlink_status(error);
            if (error) return std::unexpected(error);
            // The status is that of the link itself, so a link to a folder is not entered and the
            // walk can't leave the folder or go round in circles.
            if (fs::is_symlink(status)) continue;
            if (fs::is_directory(status)) {
                stack.push_back(it->path());
                continue;
            }
            if (on_file) on_file(it->path());
            ++files;
        }
        if (error) return std::unexpected(error);
    }
    return files;
}

std::expected<Placed, ExtractError> move_into_place(StagingFolder&& staging_in, std::string_view stem,
                                                    std::uint8_t subfolder, const FileHook& on_file) {
    // Taking ownership here means that every return below destroys the staging folder's remains,
    // and the caller's object is left with nothing to remove.
    StagingFolder staging(std::move(staging_in));
    std::vector<std::string> names;
    std::error_code error;
    // All names are gathered before the first rename, so the folder does not change while it is
    // being read.
    for (fs::directory_iterator it(staging.path(), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().native());
    if (error) return std::unexpected(ExtractError{ExtractError::Io{error}});
    i18n::OwnedFd destination(::open(staging.destination().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (destination.get() < 0) return io_failure(errno);

    Placed placed{staging.destination(), 0, 0};
    if (wants_own_folder(subfolder, names.size())) {
        const std::string staging_name = staging.path().filename().native();
        // The private staging folder becomes the user's: its mode is that
        // of any folder made for them, as the folders inside it are.
        if (::fchmod(staging.fd(), shared_folder_mode()) != 0) return io_failure(errno);
        // The staging folder lies directly in the destination, so both ends of the rename use the
        // same descriptor.
        auto renamed = rename_no_replace(destination.get(), staging_name.c_str(), destination.get(),
                                         own_folder_name(stem));
        if (!renamed) return io_failure(renamed.error());
        // Must follow the successful rename at once: from here on the files belong to the user,
        // and they stay even if the walk below fails.
        staging.forget();
        placed.folder = staging.destination() / renamed->name;
        placed.numbered += renamed->numbered ? 1 : 0;
        auto files = report_files(placed.folder, on_file);
        if (!files) return std::unexpected(ExtractError{ExtractError::Io{files.error()}});
        placed.files = *files;
        return placed;
    }
    for (const std::string& name : names) {
        // When a later entry fails, those already renamed stay in the destination and the rest
        // goes with the staging folder.
        auto renamed = rename_no_replace(staging.fd(), name.c_str(), destination.get(), name);
        if (!renamed) return io_failure(renamed.error());
        placed.numbered += renamed->numbered ? 1 : 0;
        const fs::path target = staging.destination() / renamed->name;
        if (fs::is_directory(fs::symlink_status(target, error))) {
            auto files = report_files(target, on_file);
            if (!files) return std::unexpected(ExtractError{ExtractError::Io{files.error()}});
            placed.files += *files;
        } else {
            if (on_file) on_file(target);
            ++placed.files;
        }
    }
    return placed;
}

}  // namespace harvel::extract
