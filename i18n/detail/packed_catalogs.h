#pragma once
// The catalogues the program carries, as the build step packs them: one
// Brotli stream of every catalogue text, and each locale's byte range in the
// unpacked text. The definitions are generated at build time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace harvel::i18n {

struct PackedCatalog {
    std::string_view code;
    std::size_t start;
    std::size_t end;
};

std::span<const std::uint8_t> packed_catalog_stream();
std::span<const PackedCatalog> packed_catalog_table();

}  // namespace harvel::i18n
