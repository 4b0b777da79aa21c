/*
 * Merges a tree of unpacked files into an existing folder while keeping a journal, so that a
 * failure can be rolled back. move_update_files drives one Move: folder lists a level and hands
 * each entry on to subfolder, which recurses into folder, or to file, which swaps a single file
 * in. A change is added to steps_ only after it has succeeded. That list serves both endings: undo
 * walks it backwards after a failure, and old_copies reads the replaced files' new names from it
 * after success.
 */
#include "app/update/update_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;
using tools::InstallError;

std::unexpected<InstallError> disk_error(std::error_code code) {
    return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(code)}});
}

// How many numbered names a move aside tries after "X.old".
constexpr int aside_names = 1000;

// The suffix is appended to the whole name, extension included: "lib.so" gives "lib.so.old" for
// number 0 and "lib.so.1.old" for number 1.
fs::path aside_name(const fs::path& target, int number) {
    fs::path old = target;
    old += number == 0 ? ".old" : "." + std::to_string(number) + ".old";
    return old;
}

// One step done, as it is undone.
struct Step {
    enum class Kind : std::uint8_t { made_folder, moved_aside, placed } kind;
    fs::path target;
    fs::path old;  // moved_aside: where the replaced file went
};

class Move {
public:
    explicit Move(const fs::path& root) : root_(root) {}

    std::expected<void, InstallError> folder(const fs::path& from, const fs::path& to,
                                             std::span<const std::string> skip) {
        std::error_code error;
        fs::directory_iterator entries(from, error);
        if (error) return disk_error(error);
        // The listing is read in full before anything moves, because renaming entries out of a
        // folder that is still being iterated leaves it unspecified what the iterator sees.
        std::vector<fs::directory_entry> listed(entries, fs::directory_iterator());
        // A stable order keeps the roll-back and the tests' expectations plain.
        std::ranges::sort(listed, {}, [](const fs::directory_entry& entry) { return entry.path().filename(); });
        for (const fs::directory_entry& entry : listed) {
            const std::string name = entry.path().filename().string();
            if (std::ranges::find(skip, name) != skip.end()) continue;
            const fs::path target = to / name;
            // symlink_status does not follow links, so a link to a folder is not walked into as if
            // it were one.
            const auto status = entry.symlink_status(error);
            if (error) continue;  // an entry that cannot be read is passed over
            // Starts out as success, so an entry that is neither a folder nor a regular file, such
            // as a link, stays in `from` without failing the move.
            std::expected<void, InstallError> moved;
            if (fs::is_directory(status)) moved = subfolder(entry.path(), target);
            else if (fs::is_regular_file(status)) moved = file(entry.path(), target);
            if (!moved) return moved;
        }
        return {};
    }

    // Undoes every step, newest first; errors here are passed over, the
    // first failure is what the user is told.
    void undo() {
        std::error_code ignored;
        // The reverse order matters. For a replaced "app" the steps are moved_aside, then placed,
        // so the new file is removed before "app.old" takes its name back. A made folder comes
        // before its contents in the list, so it is reached once those are gone, and fs::remove
        // deletes a folder only when it is empty.
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            switch (step->kind) {
                // The placed file is deleted, not returned to `from`; after a roll-back the source
                // tree may lack files that had already been renamed out of it.
                case Step::Kind::placed: fs::remove(step->target, ignored); break;
                case Step::Kind::moved_aside: fs::rename(step->old, step->target, ignored); break;
                case Step::Kind::made_folder: fs::remove(step->target, ignored); break;
            }
        }
        steps_.clear();
    }

    // Must be read before undo, which empties the list. The paths are made relative by text alone:
    // root "/opt/h" and copy "/opt/h/lib/a.so.old" give "lib/a.so.old".
    std::vector<fs::path> old_copies() const {
        std::vector<fs::path> copies;
        for (const Step& step : steps_)
            if (step.kind == Step::Kind::moved_aside) copies.push_back(step.old.lexically_relative(root_));
        return copies;
    }

private:
    std::expected<void, InstallError> subfolder(const fs::path& from, const fs::path& target) {
        std::error_code error;
        const auto status = fs::symlink_status(target, error);
        if (!fs::exists(status)) {
            // create_directory returns false without an error when a folder is already there by
            // now. That becomes io_error, since recording a folder this move did not make would
            // let undo remove it.
            if (!fs::create_directory(target, error) || error) return disk_error(error ? error : std::make_error_code(std::errc::io_error));
            steps_.push_back({Step::Kind::made_folder, target, {}});
        } else if (!fs::is_directory(status)) {
            // A link at this place ends here too, even one to a folder, so files are not written
            // through it.
            return disk_error(std::make_error_code(std::errc::not_a_directory));
        }
        // The skip list is not passed down: a skipped name such as "data" is still moved when it
        // turns up deeper in the tree.
        return folder(from, target, {});
    }

    std::expected<void, InstallError> file(const fs::path& from, const fs::path& target) {
        std::error_code error;
        const auto status = fs::symlink_status(target, error);
        std::optional<fs::perms> kept;
        if (fs::exists(status)) {
            if (fs::is_directory(status)) return disk_error(std::make_error_code(std::errc::is_a_directory));
            // Set only when a file is being replaced; an empty `kept` later marks the target as
            // new.
            kept = status.permissions();
            const auto old = move_aside(target);
            if (!old) return disk_error(old.error());
            // Recorded before the new file is placed, so that a failed rename and copy still lets
            // undo put the old file back.
            steps_.push_back({Step::Kind::moved_aside, target, *old});
        }
        // A rename cannot cross file systems, so any failure falls back to a copy, which leaves
        // the source file where it was.
        fs::rename(from, target, error);
        if (error) {
            error.clear();
            fs::copy_file(from, target, error);
            if (error) return disk_error(error);
        }
        steps_.push_back({Step::Kind::placed, target, {}});
        // A replaced file's access stays as it was; a new one is readable,
        // and runs when the archive made it a program.
        const fs::perms given = fs::status(target, error).permissions();
        // Only the owner's execute bit decides for a new file: 0700 from the archive becomes 0755,
        // and 0640 becomes 0644. A replaced file that had 0600 keeps 0600.
        const bool runs = (given & fs::perms::owner_exec) != fs::perms::none;
        const fs::perms wanted = kept ? (*kept & fs::perms::mask)
                                      : (runs ? fs::perms(0755) : fs::perms(0644));
        // The set-id and sticky bits are not carried over, so a replaced file's 04755 becomes
        // 0755. The outcome is not checked: the file is in place by now and the step counts as
        // done.
        fs::permissions(target, wanted & ~(fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit), error);
        return {};
    }

    fs::path root_;
    std::vector<Step> steps_;
};

}  // namespace

std::expected<fs::path, std::error_code> move_aside(const fs::path& target) {
    for (int number = 0; number < aside_names; ++number) {
        const fs::path old = aside_name(target, number);
        // The check for a free name and the rename are one system call, so a file created in
        // between cannot be overwritten. Only EEXIST moves on to the next number; any other error
        // would meet every name alike and ends the search.
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, old.c_str(), RENAME_NOREPLACE) == 0) return old;
        if (errno != EEXIST) return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<std::vector<fs::path>, InstallError> move_update_files(const fs::path& from, const fs::path& to,
                                                                     std::span<const std::string> skip) {
    Move move(to);
    if (auto moved = move.folder(from, to, skip); !moved) {
        move.undo();
        return std::unexpected(moved.error());
    }
    return move.old_copies();
}

}  // namespace harvel::app::update
