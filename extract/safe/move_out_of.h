#pragma once
// An outside extractor's output folder moved into the destination around
// what must stay behind (links, unsafe names): nothing is deleted, a
// folder holding such an entry is moved piece by piece, and the output
// folder is named as `left_in` when something stayed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

#include "extract/lib/records.h"
#include "extract/safe/move_into_place.h"

namespace harvel::extract {

// Every failure is `MoveStopped`: what was moved is in `to`, the rest in
// the output folder.
std::expected<ExtractOutcome, ExtractError> move_out_of(const std::filesystem::path& output,
                                                        const std::filesystem::path& destination,
                                                        std::string_view stem, std::uint8_t subfolder,
                                                        std::uint64_t max_depth, const FileHook& on_file);

}  // namespace harvel::extract
