#include "crash/symbols_folder.h"

namespace harvel::crash {

std::filesystem::path version_symbols_folder(const std::filesystem::path& data_folder, std::string_view version) {
    return data_folder / "symbols" / std::filesystem::path(std::string(version));
}

}  // namespace harvel::crash
