#pragma once
// The program's own copy of a tool: current.json in the tool folder names
// it, and recording a new copy keeps only its version folder and the one
// current before it. One install per tool runs at a time: each holds the
// tool folder's lock, so that two installs (the console's and the window's)
// never prune each other's new folder.

#include <expected>
#include <filesystem>
#include <optional>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::tools {

// An flock on `<tool folder>/.lock`, made with the folder when missing;
// waits while another holder has it.
class ToolFolderLock {
public:
    static std::expected<ToolFolderLock, InstallError> take(const std::filesystem::path& tool_folder);
    // None while another holder has it.
    static std::expected<std::optional<ToolFolderLock>, InstallError> try_take(const std::filesystem::path& tool_folder);
    ToolFolderLock(ToolFolderLock&& other) noexcept;
    ToolFolderLock& operator=(ToolFolderLock&&) = delete;
    ~ToolFolderLock();

private:
    explicit ToolFolderLock(int fd) : fd_(fd) {}
    static std::expected<std::optional<ToolFolderLock>, InstallError> lock_with(const std::filesystem::path& tool_folder,
                                                                                int how);
    int fd_ = -1;
};

// The record of current.json (no byte-order mark allowed) while its
// program file exists.
std::optional<Installed> installed_own_copy(const std::filesystem::path& tools, Tool tool);
inline std::optional<Installed> installed_ytdlp(const std::filesystem::path& tools) {
    return installed_own_copy(tools, Tool::YtDlp);
}
inline std::optional<Installed> installed_ffmpeg(const std::filesystem::path& tools) {
    return installed_own_copy(tools, Tool::Ffmpeg);
}
inline std::optional<Installed> installed_gallery_dl(const std::filesystem::path& tools) {
    return installed_own_copy(tools, Tool::GalleryDl);
}

// Writes current.json for `program`, the caller holding the tool folder's
// lock, then removes every version folder but the new record's and the
// previous one's (best effort). Only the write of current.json can fail.
std::expected<Installed, InstallError> write_current_json_locked(const std::filesystem::path& tool_folder,
                                                                 const Installed& program,
                                                                 const ToolFolderLock& held);

}  // namespace harvel::tools
