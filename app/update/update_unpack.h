#pragma once
// A downloaded release archive (.tar.gz) unpacked for the update: through
// the extraction's writer into a staging folder of a fresh "unpacked"
// folder, so only regular files and folders land and every name stays
// beneath it; "..", absolute names, links and devices are left out. The
// files to install are the archive's one top folder when it has one, else
// everything at its root.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "extract/safe/staging.h"
#include "tools/install_error.h"

namespace harvel::app::update {

// `updates` joined with "unpacked", emptied and made anew; "no data
// folder" without an updates folder, else the system's text.
std::expected<std::filesystem::path, std::string> fresh_unpack_folder(
    const std::optional<std::filesystem::path>& updates);

// The archive unpacked into a staging folder inside `into`, which goes
// with what is left of it when dropped.
std::expected<extract::StagingFolder, tools::InstallError> unpack_update_archive(const std::filesystem::path& archive,
                                                                                 const std::filesystem::path& into);

// The folder whose contents are installed: the only entry of `unpacked`
// when that is a folder, else `unpacked` itself.
std::filesystem::path update_top_folder(const std::filesystem::path& unpacked);

}  // namespace harvel::app::update
