#include "tools/program_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "engine/state/origin_mark.h"
#include "i18n/atomic_save.h"
#include "tools/own_copy.h"
#include "tools/private_folder.h"

namespace harvel::tools {
namespace {

constexpr std::size_t longest_name = 255;  // NAME_MAX, in bytes

InstallError io_error(std::error_code code) { return InstallError{InstallError::Io{engine::IoError::from_code(code)}}; }

}  // namespace

std::expected<void, InstallError> check_version_text(std::string_view version) {
    const bool refused = version.empty() || version.starts_with('.') || version.size() > longest_name ||
                         version.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos;
    if (refused) return std::unexpected(InstallError{InstallError::BadRelease{"version " + std::string(version)}});
    return {};
}

void mark_downloaded_file(const std::filesystem::path& file, std::string_view address) {
    if (auto parsed = engine::Url::parse(address)) engine::write_origin_mark(file, *parsed, std::nullopt);
}

std::expected<Installed, InstallError> install_program_file_locked(const std::filesystem::path& tools,
                                                                   std::string_view tool_folder_name,
                                                                   std::string_view version,
                                                                   std::string_view file_name, std::string_view bytes,
                                                                   std::string_view address,
                                                                   const ToolFolderLock& held) {
    if (auto checked = check_version_text(version); !checked) return std::unexpected(checked.error());
    const auto tool_folder = tools / std::filesystem::path(tool_folder_name);
    const auto version_folder = tool_folder / std::filesystem::path(version);
    if (auto made = make_private_folders(version_folder)) return std::unexpected(io_error(made));
    const auto program = version_folder / std::filesystem::path(file_name);
    if (auto wrote = i18n::atomic_write(program, bytes); !wrote)
        return std::unexpected(InstallError{InstallError::Io{wrote.error()}});
    // A program left 0644 would never run: that is a failed install.
    if (::chmod(program.c_str(), 0755) != 0) return std::unexpected(io_error({errno, std::generic_category()}));
    mark_downloaded_file(program, address);
    return write_current_json_locked(tool_folder, Installed{std::string(version), program}, held);
}

}  // namespace harvel::tools
