/*
 * Keeps the record of a tool's installed copy and clears out the versions it replaces. A lock
 * object holds an flock for its lifetime, and the writer takes a reference to one as a sign that
 * the caller has it. Writing goes in a fixed order: read the old record, replace current.json,
 * then delete the folders that neither record uses. A failure before the last step therefore
 * leaves the older program folders in place.
 */
#include "tools/own_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "tools/private_folder.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

InstallError io_error(std::error_code code) { return InstallError{InstallError::Io{engine::IoError::from_code(code)}}; }

// A file that can't be opened gives none, just as before a first install.
std::optional<Installed> read_current(const fs::path& tool_folder) {
    std::ifstream in(tool_folder / "current.json", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return read_installed(text);
}

// The version folder a record's program lies in: the first component of
// its path below the tool folder, else the record's version text.
std::string kept_folder(const fs::path& tool_folder, const Installed& record) {
    // Both paths are walked in step. With the folder /t/ff and the program /t/ff/7.1/bin/ffmpeg,
    // the first component left over is "7.1".
    auto exe = record.exe.begin();
    for (const auto& part : tool_folder) {
        // A trailing slash gives a path an empty last component, which must not count as a
        // difference.
        if (part.empty()) continue;
        while (exe != record.exe.end() && exe->empty()) ++exe;
        if (exe == record.exe.end() || *exe != part) return record.version;
        ++exe;
    }
    if (exe == record.exe.end() || exe->empty() || !i18n::is_utf8(exe->native())) return record.version;
    return exe->native();
}

// A link is removed as a link: its target, possibly outside the data
// folder, is never entered.
void prune(const fs::path& tool_folder, const std::vector<std::string>& keep) {
    std::error_code error;
    for (fs::directory_iterator it(tool_folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code status_error;
        // Plain files such as current.json and .lock are passed over. This test follows links, so
        // a link to a folder gets through and is told apart below.
        if (!fs::is_directory(it->path(), status_error)) continue;
        const std::string name = it->path().filename().native();
        if (std::ranges::find(keep, name) != keep.end()) continue;
        // Each removal has its own error code, so one folder that can't be deleted doesn't stop
        // the loop.
        std::error_code removal;
        if (fs::is_symlink(it->symlink_status(removal))) {
            fs::remove(it->path(), removal);
        } else {
            fs::remove_all(it->path(), removal);
        }
    }
}

}  // namespace

std::expected<std::optional<ToolFolderLock>, InstallError> ToolFolderLock::lock_with(const fs::path& tool_folder,
                                                                                     int how) {
    if (auto made = make_private_folders(tool_folder)) return std::unexpected(io_error(made));
    // O_CLOEXEC keeps a started program from inheriting the descriptor, and with it the lock.
    // O_NOFOLLOW makes the open fail when .lock is a symbolic link.
    const int fd = ::open((tool_folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::unexpected(io_error({errno, std::generic_category()}));
    while (::flock(fd, how) != 0) {
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        // Arises only with LOCK_NB: another holder has the lock, which is an empty result and not
        // an error.
        if (code == EWOULDBLOCK) return std::optional<ToolFolderLock>();
        return std::unexpected(io_error({code, std::generic_category()}));
    }
    return std::optional<ToolFolderLock>(ToolFolderLock(fd));
}

std::expected<ToolFolderLock, InstallError> ToolFolderLock::take(const fs::path& tool_folder) {
    auto taken = lock_with(tool_folder, LOCK_EX);
    if (!taken) return std::unexpected(taken.error());
    // Without LOCK_NB a successful result always holds a lock, so the inner optional needs no
    // test.
    return std::move(**taken);
}

std::expected<std::optional<ToolFolderLock>, InstallError> ToolFolderLock::try_take(const fs::path& tool_folder) {
    return lock_with(tool_folder, LOCK_EX | LOCK_NB);
}

// The source is left with -1, so that only the new owner closes the descriptor.
ToolFolderLock::ToolFolderLock(ToolFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ToolFolderLock::~ToolFolderLock() {
    // Closing the descriptor gives up the flock; the .lock file itself stays for the next holder.
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Installed> installed_own_copy(const fs::path& tools, Tool tool) {
    auto record = read_current(tool_folder(tools, tool));
    if (!record || !names_a_file(record->exe)) return std::nullopt;
    return record;
}

std::expected<Installed, InstallError> write_current_json_locked(const fs::path& tool_folder, const Installed& program,
                                                                 const ToolFolderLock&) {
    // Must come before the write, which replaces the only record of the previous version's folder.
    const auto previous = read_current(tool_folder);
    auto text = installed_text(program);
    if (!text) return std::unexpected(io_error(std::make_error_code(std::errc::illegal_byte_sequence)));
    if (auto wrote = i18n::atomic_write_with(i18n::FileAccess::Private, tool_folder / "current.json", *text); !wrote)
        return std::unexpected(InstallError{InstallError::Io{wrote.error()}});
    std::vector<std::string> keep{kept_folder(tool_folder, program)};
    if (previous) keep.push_back(kept_folder(tool_folder, *previous));
    prune(tool_folder, keep);
    return program;
}

}  // namespace harvel::tools
