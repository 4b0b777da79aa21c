/*
 * Passes the folder on to i18n::create_private_folders and reduces its result to an error code,
 * empty on success.
 */
#include "tools/private_folder.h"

#include "i18n/private_folders.h"

namespace harvel::tools {

std::error_code make_private_folders(const std::filesystem::path& folder) {
    if (auto made = i18n::create_private_folders(folder); !made) return made.error().code;
    return {};
}

}  // namespace harvel::tools
