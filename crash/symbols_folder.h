#pragma once
// Where the debug symbols of one released version are kept once fetched:
// `<data>/symbols/<version>`. The report's analysis reads symbol files
// from it; a folder that is not there is passed over.

#include <filesystem>
#include <string_view>

namespace harvel::crash {

std::filesystem::path version_symbols_folder(const std::filesystem::path& data_folder, std::string_view version);

}  // namespace harvel::crash
