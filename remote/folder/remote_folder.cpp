/*
 * Makes the folder first and then sets its mode, so a folder that already stood with wider rights
 * is narrowed too.
 */
#include "remote/folder/remote_folder.h"

#include <system_error>

namespace harvel::remote {

std::expected<void, std::string> make_remote_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected("cannot create the folder " + folder.string() + ": " + error.message());
    // Replaces the mode of this folder alone; parents created above keep theirs.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    if (error) return std::unexpected("cannot make the folder " + folder.string() + " private: " + error.message());
    return {};
}

}  // namespace harvel::remote
