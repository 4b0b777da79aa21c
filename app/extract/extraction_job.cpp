/*
 * Carries one extraction job from its settings to its outcome. `spawn_extraction_job` moves the
 * job into a thread, where `run_extraction_job` builds the options, calls the extractor and, after
 * a success, may send the volumes to the Trash. The list of volumes is worked out twice: before
 * extraction to set the size limits, and afterwards to know what to remove. The result reaches the
 * window through the shared slot, and the cancel flag is shared the other way.
 */
#include "app/extract/extraction_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "app/core/origin_mark.h"
#include "app/extract/extractors.h"
#include "app/helpers/files_on_disk.h"
#include "app/launch/spawn.h"
#include "app/moves/volume_sets.h"
#include "engine/tasks/disk_checks.h"
#include "engine/url.h"
#include "extract/lib/extract_archive.h"
#include "extract/safe/move_into_place.h"
#include "i18n/atomic_save.h"
#include "i18n/owned_fd.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "platform/desktop/trash.h"

namespace harvel::app::extractq {
namespace fs = std::filesystem;

namespace {

auto log() { return logging::logger("harvel::extract"); }

// A bare file name has an empty parent path, which `open` would refuse, so "." takes its place.
// Failure shows as a negative descriptor, which callers must check.
i18n::OwnedFd open_folder(const fs::path& folder) {
    return i18n::OwnedFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The test switch's Trash: each volume renamed into `into`, a taken name
// numbered rather than replaced.
bool rename_into(const fs::path& into, const std::vector<fs::path>& volumes) {
    std::error_code error;
    fs::create_directories(into, error);
    if (error) return false;
    const i18n::OwnedFd to(open_folder(into));
    if (to.get() < 0) return false;
    // Volumes renamed before a failure stay in `into`; nothing is moved back.
    for (const fs::path& volume : volumes) {
        const i18n::OwnedFd from(open_folder(volume.parent_path()));
        if (from.get() < 0) return false;
        const auto renamed =
            extract::rename_no_replace(from.get(), volume.filename().c_str(), to.get(), volume.filename().native());
        if (!renamed) return false;
    }
    return true;
}

// A job that names no volumes is the archive alone.
std::vector<fs::path> volumes_of(const ExtractJob& job) {
    return job.volumes.empty() ? std::vector<fs::path>{job.archive} : job.volumes;
}

// The job's volumes and any later one the extraction found on disk by
// name: a volume whose download was added after the set was judged whole
// is read with it, and goes with it.
std::vector<fs::path> volumes_with_those_read(const ExtractJob& job) {
    std::vector<fs::path> volumes = volumes_of(job);
    // The job's own volumes keep their order and later finds go at the end. With a.001 and a.002
    // in the job and a.001 to a.003 read, only a.003 is added. Paths are compared as written, so
    // two spellings of one file count as two.
    for (fs::path& read : extract::volumes_read(job.archive)) {
        if (std::find(volumes.begin(), volumes.end(), read) == volumes.end()) volumes.push_back(std::move(read));
    }
    return volumes;
}

extract::ExtractError decoder_failed() { return extract::ExtractError::damaged("the decoder failed"); }

}  // namespace

extract::ExtractOptions extraction_options(const ExtractJob& job, const std::atomic<bool>* cancel) {
    extract::ExtractOptions options;
    options.destination = job.archive.parent_path();
    options.password = job.password;
    options.seven_zip = seven_zip_for_ui();
    options.brennix = brennix_for_ui();
    // Without a data folder this option keeps its default.
    if (const auto data = ipc::data_dir()) options.brennix_runs = *data / "brennix-runs";
    // The limits follow the size of the whole set, not of the first volume alone.
    options.limits = extract::limits_for_archive(archive_total_size(volumes_with_those_read(job), 0));
    if (const auto space = engine::disk_space_info(options.destination)) {
        // The comparison keeps the unsigned subtraction from wrapping to a huge number. With 1024
        // MiB free the room is 896 MiB; with 100 MiB free it is 0. When the free space can't be
        // read, the limit from the archive's size stands alone.
        const std::uint64_t room = space->free > free_space_margin ? space->free - free_space_margin : 0;
        options.limits.max_bytes = std::min(options.limits.max_bytes, room);
    }
    if (const auto address = engine::Url::parse(job.address)) {
        auto mark = origin_mark_hook(*address, job.referrer);
        // The hook is captured by value because it is called during extraction, after this
        // function has returned. An address that doesn't parse sets no hook.
        options.on_file = [mark](const fs::path& file) { (*mark)(file); };
    }
    // Only the raw pointer is stored, so the flag must outlive the extraction; the thread's lambda
    // holds the shared pointer for that.
    options.cancel = cancel;
    options.in_place = job.in_place;
    options.subfolder = job.subfolder;
    return options;
}

TrashOutcome trash_volumes(const std::vector<fs::path>& volumes) {
    // Volumes already gone are dropped first, so a missing one doesn't make the move fail.
    const auto existing = existing_paths(volumes);
    const char* test_folder = std::getenv("QRV_TEST_TRASH_DIR");
    // A variable set to an empty string counts as unset, and the desktop's Trash is used.
    const bool moved = test_folder != nullptr && *test_folder != '\0' ? rename_into(test_folder, existing)
                                                                       : platform::move_to_trash(existing);
    return moved ? TrashOutcome::Moved : TrashOutcome::Failed;
}

ExtractJobOutcome run_extraction_job(const ExtractJob& job, const std::atomic<bool>* cancel,
                                     const Extractor& extractor) {
    // Starts out as a failure, so an exception leaves a valid outcome behind and the handlers need
    // only log it. Building the options is inside the `try` too.
    ExtractJobOutcome outcome{std::unexpected(decoder_failed()), TrashOutcome::NotAsked};
    try {
        outcome.result = extractor(job.archive, extraction_options(job, cancel));
    } catch (const std::exception& fault) {
        log()->error("extract: {} stopped on an internal fault: {}", i18n::display_path(job.archive), fault.what());
    } catch (...) {
        log()->error("extract: {} stopped on an internal fault", i18n::display_path(job.archive));
    }
    // Volumes go only after a success, so a failed or stopped extraction keeps its archive. A
    // failed move to the Trash is reported beside the result and doesn't turn the success into an
    // error.
    if (outcome.result && job.delete_after && !outcome.result->archive_gone)
        outcome.trash = trash_volumes(volumes_with_those_read(job));
    return outcome;
}

std::expected<void, std::string> spawn_extraction_job(ExtractJob job, std::shared_ptr<ExtractJobSlot> slot,
                                                      std::shared_ptr<const std::atomic<bool>> cancel,
                                                      WakeFunction wake) {
    return launch::start_detached_thread("extract", [job = std::move(job), slot = std::move(slot), cancel = std::move(cancel),
                                    wake = std::move(wake)] {
        slot->fill_and_wake(run_extraction_job(job, cancel.get(), extract::extract_archive), wake);
    });
}

}  // namespace harvel::app::extractq
