#pragma once
// What a zip entry's central record says about its name and its Unix
// mode: the Info-ZIP Unicode path when its checksum still matches the
// stored name, else the stored bytes as UTF-8 when they are, else as code
// page 437 (what DOS and old Windows zip tools wrote), whatever the UTF-8
// flag claims.

#include <cstdint>
#include <optional>
#include <string>

#include "extract/single/zip_directory.h"

namespace harvel::extract {

std::string zip_entry_name(const ZipRecord& record);

// The bytes as code page 437, in UTF-8.
std::string from_code_page_437(std::string_view bytes);

// None when the entry carries no mode (external attributes 0, or a
// system other than Unix and MS-DOS with no upper bits).
std::optional<std::uint32_t> zip_unix_mode(const ZipRecord& record);

bool is_zip_link(const ZipRecord& record);

}  // namespace harvel::extract
