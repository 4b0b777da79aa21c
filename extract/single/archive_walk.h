#pragma once
// The walk over a libarchive reader's entries that tar and RAR share:
// files and folders go to the context, everything else (links, devices,
// FIFOs, sparse files) is left out, names must be UTF-8.

#include <archive.h>

#include <expected>

#include "extract/lib/records.h"
#include "extract/safe/context.h"

namespace harvel::extract {

inline constexpr std::string_view link_or_device = "link or device";

struct WalkRules {
    // RAR: an encrypted entry or header goes to 7-Zip, which can read it.
    bool encrypted_needs_seven_zip = false;
};

std::expected<void, ExtractError> walk_archive(archive* reader, ExtractContext& context, const WalkRules& rules);

}  // namespace harvel::extract
