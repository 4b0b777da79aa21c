#pragma once
// RAR 4 and RAR 5 archives read in process through libarchive, a volume
// set (Movie.part1.rar ..., or Movie.rar, Movie.r00 ...) in order, with
// the same names, limits and left-out rules as the other readers. An
// encrypted archive goes to 7-Zip instead.

#include <expected>
#include <filesystem>
#include <vector>

#include "extract/lib/records.h"
#include "extract/safe/context.h"

namespace harvel::extract {

// The set's volumes from the first on, as far as they exist in a row;
// `MissingVolume` 1 when the first is missing. A single archive is a set
// of one.
std::expected<std::vector<std::filesystem::path>, ExtractError> rar_volumes(const std::filesystem::path& archive);

std::expected<void, ExtractError> extract_rar(const std::filesystem::path& archive, ExtractContext& context);

}  // namespace harvel::extract
