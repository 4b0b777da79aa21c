// A free name claimed and its part file created, tried again when someone
// took the name meanwhile; an exact path is claimed once or reported taken.

#include "engine/tasks/destination_setup.h"

#include <mutex>
#include <system_error>
#include <utility>

#include "engine/naming/destination.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::engine {

namespace {

// A folder where a hundred names in a row are taken by someone else as
// fast as they are chosen is not going to free up.
constexpr unsigned last_attempt = 100;

bool taken_meanwhile(const i18n::IoError& error) {
    return error.code == std::errc::file_exists || is_held_elsewhere(error);
}

}  // namespace

std::expected<std::shared_ptr<PartFile>, i18n::IoError> create_locked_part(
    const std::filesystem::path& path) {
    return PartFile::open(path, PartFile::Open::CreateNew, PartFile::Lock::Exclusive);
}

std::expected<ClaimedDestination, DownloadError> claim_and_create(
    const std::filesystem::path& folder, std::string_view name, bool replace,
    const CreatePart& create) {
    for (unsigned attempt = 0;; ++attempt) {
        std::filesystem::path destination =
            replace ? replace_name_in(folder, name) : free_name_in(folder, name);
        // Another download of this process won the name since it was
        // chosen; the search skips claimed names, so the next one differs.
        std::optional<DestinationClaim> claim = claim_destination(destination);
        if (!claim) continue;
        std::filesystem::path part = part_path(destination);
        auto file = create(part);
        if (file) {
            return ClaimedDestination{std::move(destination), std::move(part), std::move(*file),
                                      std::move(*claim)};
        }
        if (taken_meanwhile(file.error()) && attempt < last_attempt) continue;
        return std::unexpected(DownloadError::from_io(file.error(), part));
    }
}

std::expected<ClaimedDestination, DownloadError> claim_exact(
    const std::filesystem::path& destination) {
    std::optional<DestinationClaim> claim = claim_destination(destination);
    if (!claim) return std::unexpected(DownloadError(DownloadError::AlreadyDownloading{destination}));
    std::filesystem::path part = part_path(destination);
    auto file = PartFile::open(part, PartFile::Open::CreateOrEmpty, PartFile::Lock::Exclusive);
    if (!file) {
        if (is_held_elsewhere(file.error()))
            return std::unexpected(DownloadError(DownloadError::AlreadyDownloading{destination}));
        return std::unexpected(DownloadError::from_io(file.error(), part));
    }
    return ClaimedDestination{destination, std::move(part), std::move(*file), std::move(*claim)};
}

void publish_destination(DownloadShared& shared, const std::filesystem::path& destination,
                         std::optional<std::uint64_t> size, bool ranges) {
    std::lock_guard lock(shared.progress_mutex);
    DownloadProgress& progress = shared.progress;
    progress.status = DownloadStatus::Downloading;
    progress.path = destination;
    progress.size = size;
    progress.resumable = ranges ? 1 : size ? 2 : 0;
}

}  // namespace harvel::engine
