#pragma once
// The one way into the extraction: a finished archive's kind decides the
// road (Brennix in place when asked or when an in-place run stopped
// partway, the in-process readers, or 7-Zip for 7z and for what the
// readers hand on), every road writes into a folder of its own beside the
// files, and the result is moved into place without replacing a file.

#include <expected>
#include <filesystem>
#include <vector>

#include "extract/lib/records.h"

namespace harvel::extract {

// Blocks until the files are in place or the first failure; the options
// are borrowed for the call.
std::expected<ExtractOutcome, ExtractError> extract_archive(const std::filesystem::path& archive,
                                                            const ExtractOptions& options);

// The volumes of `archive`'s set that are on disk now, in order: what its
// extraction reads, found by name as the readers and 7-Zip find them, so
// also a volume that came after the set was judged whole. An archive that
// is no volume is its own set.
std::vector<std::filesystem::path> volumes_read(const std::filesystem::path& archive);

}  // namespace harvel::extract
