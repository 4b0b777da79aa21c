#include "tools/unpack_ytdlp.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "tools/private_folder.h"
#include "tools/program_file.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view internal_folder = "_internal";

InstallError io_error(std::error_code code) { return InstallError{InstallError::Io{engine::IoError::from_code(code)}}; }
InstallError bad(std::string detail) { return InstallError{InstallError::BadRelease{std::move(detail)}}; }
InstallError unsafe() { return bad("unsafe name in the archive"); }

struct ArchiveClose {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// The entry's name as a path below the work folder, none when it is
// absolute or climbs above it.
std::optional<fs::path> safe_name(const char* name) {
    if (name == nullptr || *name == '\0' || *name == '/') return std::nullopt;
    fs::path relative(name);
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    return relative.lexically_normal();
}

std::expected<void, InstallError> write_entry(archive* reader, const fs::path& target, mode_t mode) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(io_error({errno, std::generic_category()}));
    std::expected<void, InstallError> result;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
            result = std::unexpected(bad(archive_error_string(reader) ? archive_error_string(reader) : "bad entry"));
            break;
        }
        if (::pwrite(fd, block, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
            result = std::unexpected(io_error({errno, std::generic_category()}));
            break;
        }
    }
    if (::close(fd) != 0 && result) result = std::unexpected(io_error({errno, std::generic_category()}));
    return result;
}

std::expected<void, InstallError> unpack_into(const fs::path& work, std::string_view bytes) {
    std::unique_ptr<archive, ArchiveClose> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return std::unexpected(bad(archive_error_string(reader.get())));
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF) return {};
        if (r != ARCHIVE_OK) return std::unexpected(bad(archive_error_string(reader.get())));
        const auto name = safe_name(archive_entry_pathname(entry));
        if (!name || archive_entry_hardlink(entry) != nullptr) return std::unexpected(unsafe());
        const fs::path target = work / *name;
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (auto made = make_private_folders(target)) return std::unexpected(io_error(made));
        } else if (type == AE_IFREG) {
            if (auto made = make_private_folders(target.parent_path())) return std::unexpected(io_error(made));
            const mode_t mode = (archive_entry_perm(entry) & 0100) != 0 ? 0700 : 0600;
            if (auto wrote = write_entry(reader.get(), target, mode); !wrote) return wrote;
        } else {
            return std::unexpected(unsafe());
        }
    }
}

std::optional<fs::path> free_version_folder(const fs::path& tool_folder, std::string_view version) {
    for (int n = 1; n <= most_version_folders; ++n) {
        const std::string name = n == 1 ? std::string(version) : std::string(version) + "-" + std::to_string(n);
        std::error_code error;
        const auto status = fs::symlink_status(tool_folder / name, error);
        if (error || !fs::exists(status)) return tool_folder / name;
    }
    return std::nullopt;
}

std::expected<fs::path, InstallError> place(const fs::path& tool_folder, const fs::path& work,
                                            std::string_view version, std::string_view archive,
                                            std::string_view address) {
    if (auto unpacked = unpack_into(work, archive); !unpacked) return std::unexpected(unpacked.error());
    const fs::path program = work / program_file_name(Tool::YtDlp);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(program, error)) ||
        !fs::is_directory(fs::symlink_status(work / internal_folder, error))) {
        return std::unexpected(InstallError{InstallError::Missing{"yt-dlp in the release's archive"}});
    }
    if (::chmod(program.c_str(), 0755) != 0) return std::unexpected(io_error({errno, std::generic_category()}));
    mark_downloaded_file(program, address);
    const auto folder = free_version_folder(tool_folder, version);
    if (!folder) return std::unexpected(bad("no free folder for " + std::string(version)));
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, folder->c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(io_error({errno, std::generic_category()}));
    return *folder;
}

}  // namespace

std::expected<Installed, InstallError> unpack_ytdlp(const fs::path& tools, std::string_view version,
                                                    std::string_view archive, std::string_view address,
                                                    const ToolFolderLock& held) {
    if (auto checked = check_version_text(version); !checked) return std::unexpected(checked.error());
    const fs::path tool_folder = tools::tool_folder(tools, Tool::YtDlp);
    const fs::path work = tool_folder / (".unpacking-" + std::string(version));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (auto made = make_private_folders(work)) return std::unexpected(io_error(made));
    auto folder = place(tool_folder, work, version, archive, address);
    if (!folder) {
        fs::remove_all(work, ignored);
        return std::unexpected(folder.error());
    }
    return write_current_json_locked(tool_folder, Installed{std::string(version), *folder / program_file_name(Tool::YtDlp)},
                                     held);
}

}  // namespace harvel::tools
