/*
 * Moves the output of an outside extractor into the destination, leaving unsafe entries where they
 * are. A full scan first gives the list of paths that must stay; only then does anything move,
 * each entry by one rename where nothing below it stays, otherwise folder by folder. The mover
 * keeps the target folder and the counts, which feed both the final outcome and the error when the
 * move stops halfway. Emptied source folders are removed last, once every move has succeeded.
 */
#include "extract/safe/move_out_of.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "extract/safe/entry_path.h"
#include "extract/safe/unsafe_entries.h"
#include "i18n/atomic_save.h"
#include "i18n/owned_fd.h"
#include "logging/logger.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

struct Stopped {
    std::error_code error;
};

// Call it directly after the failed system call, before anything else can change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Compares whole components, so "/out/ab" is not inside "/out/a", while a path does lie inside
// itself. Only the text is compared, so both paths must be spelled from the same root.
bool lies_inside(const fs::path& inner, const fs::path& outer) {
    auto a = inner.begin();
    for (auto b = outer.begin(); b != outer.end(); ++b, ++a) {
        if (a == inner.end() || *a != *b) return false;
    }
    return true;
}

// Leaves out the entries that stay, by exact path. Sorting makes the order of moves, and so of the
// hook's calls, independent of the order in which the file system lists them.
std::expected<std::vector<fs::path>, std::error_code> sorted_listing(const fs::path& folder,
                                                                     const std::vector<fs::path>& stay) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (std::find(stay.begin(), stay.end(), it->path()) == stay.end()) entries.push_back(it->path());
    }
    if (error) return std::unexpected(error);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::expected<i18n::OwnedFd, std::error_code> open_folder(const fs::path& folder) {
    i18n::OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(last_error());
    return fd;
}

// A new folder `name` in `parent`, numbered when taken.
std::expected<fs::path, std::error_code> make_free_folder(const fs::path& parent, const std::string& name,
                                                          std::uint64_t& numbered) {
    std::string taken = name;
    for (std::uint64_t n = 1;; ++n) {
        // mkdir fails with EEXIST on anything already there, a link included, so a folder that
        // exists is never reused or merged into.
        if (::mkdir((parent / taken).c_str(), 0777) == 0) {
            // The first try uses the plain name; only later ones carry a number.
            if (n > 1) ++numbered;
            return parent / taken;
        }
        if (errno != EEXIST) return std::unexpected(last_error());
        taken = numbered_name(name, n);
    }
}

// Carries out the moves and keeps their running totals, which stay correct for what was moved even
// after a failure. It holds the hook by reference, so the hook must outlive it.
class Mover {
public:
    Mover(fs::path to, std::vector<fs::path> stay, const FileHook& on_file)
        : to(std::move(to)), stay_(std::move(stay)), on_file_(on_file) {}

    std::expected<void, std::error_code> move_entry(const fs::path& from, const fs::path& target) {
        const bool holds_stay = std::any_of(stay_.begin(), stay_.end(),
                                            [&](const fs::path& kept) { return lies_inside(kept, from); });
        // If "docs" holds "a.txt" and a link "l", renaming it whole would take the link along.
        // Instead a new "docs" is made at the target, "a.txt" is moved into it, and "l" stays in
        // the old one.
        if (!holds_stay) return move_whole(from, target);
        auto folder = make_free_folder(target.parent_path(), target.filename().native(), numbered);
        if (!folder) return std::unexpected(folder.error());
        auto entries = sorted_listing(from, stay_);
        if (!entries) return std::unexpected(entries.error());
        for (const fs::path& entry : *entries) {
            // Children go into the folder really made, which may be "docs (1)". The call recurses,
            // so a child folder is in turn moved whole or split.
            if (auto moved = move_entry(entry, *folder / entry.filename()); !moved) return moved;
        }
        return {};
    }

    fs::path to;
    std::uint64_t files = 0;
    std::uint64_t numbered = 0;

private:
    // Moves one entry with everything below it by a single rename. Nothing is copied, so a target
    // on another file system ends in an error.
    std::expected<void, std::error_code> move_whole(const fs::path& from, const fs::path& target) {
        auto from_folder = open_folder(from.parent_path());
        if (!from_folder) return std::unexpected(from_folder.error());
        auto to_folder = open_folder(target.parent_path());
        if (!to_folder) return std::unexpected(to_folder.error());
        auto renamed = rename_no_replace(from_folder->get(), from.filename().c_str(), to_folder->get(),
                                         target.filename().native());
        if (!renamed) return std::unexpected(std::error_code(renamed.error(), std::generic_category()));
        if (renamed->numbered) ++numbered;
        // The name may have been numbered, so the path is rebuilt from the name taken and not from
        // the target asked for.
        const fs::path placed = target.parent_path() / renamed->name;
        struct stat own {};
        if (::lstat(placed.c_str(), &own) != 0) return std::unexpected(last_error());
        if (!S_ISDIR(own.st_mode)) {
            if (on_file_) on_file_(placed);
            ++files;
            return {};
        }
        auto reported = report_files(placed, on_file_);
        if (!reported) return std::unexpected(reported.error());
        files += *reported;
        return {};
    }

    std::vector<fs::path> stay_;
    const FileHook& on_file_;
};

// The output folder and every real folder below it, emptied ones removed
// from the deepest up; what still holds something stays.
void remove_emptied_folders(const fs::path& output) {
    std::vector<fs::path> folders{output};
    // The list grows while it is walked, so it needs an index: push_back may move the elements.
    // Each folder is added after its parent, and the reversed loop below therefore meets children
    // first.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::error_code error;
        for (fs::directory_iterator it(folders[i], error), end; !error && it != end; it.increment(error)) {
            if (fs::is_directory(it->symlink_status(error))) folders.push_back(it->path());
        }
    }
    // rmdir refuses a folder that is not empty, which is what keeps each remaining entry and all
    // the folders above it.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
}

ExtractError stopped(const std::error_code& error, const fs::path& to, const fs::path& output) {
    return ExtractError{ExtractError::MoveStopped{error.message(), to, output}};
}

}  // namespace

std::expected<ExtractOutcome, ExtractError> move_out_of(const fs::path& output, const fs::path& destination,
                                                        std::string_view stem, std::uint8_t subfolder,
                                                        std::uint64_t max_depth, const FileHook& on_file) {
    const auto log = logging::logger("qrv_extract::safe");
    auto unreadable = [&](const std::error_code& error) {
        log->warn("extract: {} can't be read: {}; nothing was moved out of it", i18n::display_path(output),
                  error.message());
        return std::unexpected(stopped(error, destination, output));
    };
    // The scan must be complete before the first move, since a failure here promises that nothing
    // was moved.
    auto found = find_unsafe_entries(output, max_depth);
    if (!found) return unreadable(found.error());
    std::vector<fs::path> stay;
    for (const UnsafeEntry& entry : *found) stay.push_back(entry.path);
    auto entries = sorted_listing(output, stay);
    if (!entries) return unreadable(entries.error());

    Mover mover(destination, stay, on_file);
    // Reads the mover's target when called, so once an own folder has been made, the error names
    // that folder and not the destination.
    auto give_up = [&](const std::error_code& error) {
        log->warn("extract: moving out of {} stopped: {}; moved so far: {}", i18n::display_path(output),
                  error.message(), i18n::display_path(mover.to));
        return std::unexpected(stopped(error, mover.to, output));
    };
    // Only entries that will move are counted: with subfolder 0, one file beside one link gets no
    // folder of its own.
    if (wants_own_folder(subfolder, entries->size())) {
        auto folder = make_free_folder(destination, own_folder_name(stem), mover.numbered);
        if (!folder) return give_up(folder.error());
        mover.to = *folder;
    }
    for (const fs::path& entry : *entries) {
        if (auto moved = mover.move_entry(entry, mover.to / entry.filename()); !moved) return give_up(moved.error());
    }
    remove_emptied_folders(output);
    ExtractOutcome outcome;
    outcome.folder = mover.to;
    for (const UnsafeEntry& entry : *found) outcome.left_out.push_back({entry.relative, entry.reason});
    std::error_code error;
    // The output folder is still there only if its rmdir failed, for instance because an unsafe
    // entry remains in it.
    if (fs::exists(fs::symlink_status(output, error))) outcome.left_in = output;
    outcome.files = mover.files;
    outcome.numbered = mover.numbered;
    return outcome;
}

}  // namespace harvel::extract
