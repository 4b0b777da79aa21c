#pragma once
// Where the debug symbols of one released version are kept once fetched:
// `<data>/symbols/<version>`, laid out as `.build-id/<2 hex>/<rest>.debug`.
// The report's analysis reads symbol files from it; a folder that is not
// there is passed over. A store that holds a debug file counts as
// complete: it is only ever put in place whole.

#include <filesystem>
#include <string_view>

namespace harvel::crash {

std::filesystem::path version_symbols_folder(const std::filesystem::path& data_folder, std::string_view version);

// True at the first file named "*.debug" (lower case) in the version's
// store or up to three folder levels below it; a store that is missing or
// cannot be listed holds none, and entries that cannot be read are skipped.
bool symbols_present(const std::filesystem::path& data_folder, std::string_view version);

}  // namespace harvel::crash
