#pragma once
// Zips read in process through libzip, in central-directory order: the
// overlap check first, then every entry into the context, with its
// traditional or AES password, from one file or a numbered split set.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "extract/lib/records.h"
#include "extract/safe/context.h"

typedef struct zip_error zip_error_t;

namespace harvel::extract {

std::expected<void, ExtractError> extract_zip(const std::filesystem::path& archive, ExtractContext& context,
                                              const std::optional<std::string>& password);

ExtractError zip_error_outcome(const zip_error_t& error, bool password_given);

}  // namespace harvel::extract
