#pragma once
// The catalogues the program carries inside itself, unpacked once per
// process. A stream that does not unpack leaves the program in English.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "i18n/catalog.h"
#include "i18n/detail/packed_catalogs.h"

namespace harvel::i18n {

// Unpacked on the first call and kept for the life of the process.
const std::vector<CatalogSource>& embedded_catalogs();

// The sources of a packed stream, their texts borrowed from `text`, which
// receives the unpacked stream. Entries whose range does not fit the text or
// cuts a character are left out.
std::expected<std::vector<CatalogSource>, std::string> unpack_catalogs(
    std::span<const std::uint8_t> stream, std::span<const PackedCatalog> table, std::string& text);

}  // namespace harvel::i18n
