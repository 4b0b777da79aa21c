#include "app/helpers/update_leftovers.h"

#include <system_error>

namespace harvel::app {

void cleanup_after_update(const std::filesystem::path& data_folder) {
    std::error_code ignored;
    std::filesystem::remove_all(data_folder / "updates", ignored);
}

}  // namespace harvel::app
