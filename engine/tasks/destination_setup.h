#pragma once
// Making a download's destination real: the path is claimed in the
// process's set of destinations in use and its part file is opened under an
// exclusive lock, so neither another download of this process nor one of
// another process (the command-line program runs its own engine) writes
// into it at the same time. Both calls block; the engine makes them on the
// blocking pool.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/download.h"
#include "engine/error.h"
#include "engine/naming/destination_claim.h"
#include "engine/transfer/part_file.h"

namespace harvel::engine {

struct ClaimedDestination {
    std::filesystem::path destination;
    std::filesystem::path part;
    std::shared_ptr<PartFile> file;
    DestinationClaim claim;  // held until the download ends
};

// Makes the part file at `path` only when nothing is there, locked.
using CreatePart =
    std::function<std::expected<std::shared_ptr<PartFile>, i18n::IoError>(const std::filesystem::path&)>;
std::expected<std::shared_ptr<PartFile>, i18n::IoError> create_locked_part(
    const std::filesystem::path& path);

// The first free name in `folder` (with `replace`, the name itself when
// only an ordinary file is there), claimed, with its part file made. A part
// file that appears between the choice of a name and its creation (another
// program, another process) moves on to the next name; the 101st such
// collision in a row is the I/O error.
std::expected<ClaimedDestination, DownloadError> claim_and_create(
    const std::filesystem::path& folder, std::string_view name, bool replace,
    const CreatePart& create = create_locked_part);

// `destination` used unchanged: AlreadyDownloading when a download of this
// process or of another one holds it (that download's part file is left
// untouched); otherwise its part file, made or emptied.
std::expected<ClaimedDestination, DownloadError> claim_exact(
    const std::filesystem::path& destination);

// The shared state learns where the file goes and turns to Downloading.
void publish_destination(DownloadShared& shared, const std::filesystem::path& destination,
                         std::optional<std::uint64_t> size, bool ranges);

}  // namespace harvel::engine
