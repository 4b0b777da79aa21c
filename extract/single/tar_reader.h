#pragma once
// Tar archives, plain or under gzip or xz, and single gzip or xz files,
// read in process entry by entry into the extraction's context.

#include <expected>
#include <filesystem>

#include "extract/lib/archive_kind.h"
#include "extract/lib/records.h"
#include "extract/safe/context.h"

namespace harvel::extract {

// `kind` is Tar, TarGz or TarXz.
std::expected<void, ExtractError> extract_tar(const std::filesystem::path& archive, ArchiveKind kind,
                                              ExtractContext& context);

// `kind` is Gz or Xz: the archive holds one file, named after it.
std::expected<void, ExtractError> extract_single(const std::filesystem::path& archive, ArchiveKind kind,
                                                 ExtractContext& context);

// "report.txt.gz" gives "report.txt"; a name without ".gz" or ".xz" gets
// ".out" added.
std::string single_output_name(const std::filesystem::path& archive);

}  // namespace harvel::extract
