#pragma once
// The extraction queue's job for one finished archive, on a thread
// "extract" of its own: the options built from the job and the
// application (the programs it shows, its data folder, the origin mark of
// the download), the byte cap held below the destination's free space,
// `extract_archive` under a guard against internal faults, and the
// archive's volumes moved to the Trash afterwards when asked.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "extract/lib/records.h"

namespace harvel::app::extractq {

struct ExtractJob {
    std::filesystem::path archive;  // the file extraction starts from
    // Every file of the archive, `archive` too; empty stands for `archive` alone.
    std::vector<std::filesystem::path> volumes;
    std::optional<std::string> password;
    bool delete_after = false;
    bool in_place = false;
    std::uint8_t subfolder = 0;
    std::string address;  // the download's, for the origin mark
    std::optional<std::string> referrer;
};

enum class TrashOutcome : std::uint8_t { Failed = 0, Moved = 1, NotAsked = 2 };

struct ExtractJobOutcome {
    std::expected<extract::ExtractOutcome, extract::ExtractError> result;
    TrashOutcome trash = TrashOutcome::NotAsked;
};

using ExtractJobSlot = ResultSlot<ExtractJobOutcome>;

// Room kept free beside what an extraction may write.
inline constexpr std::uint64_t free_space_margin = 128ULL << 20;

using Extractor = std::function<std::expected<extract::ExtractOutcome, extract::ExtractError>(
    const std::filesystem::path&, const extract::ExtractOptions&)>;

// The options for `extract_archive`. Blocks on the disk.
extract::ExtractOptions extraction_options(const ExtractJob& job, const std::atomic<bool>* cancel);

// The volumes that still exist moved to the Trash: all of them, or Failed.
// With QRV_TEST_TRASH_DIR set, renamed into that folder instead, never
// over a file there, stopping at the first failure.
TrashOutcome trash_volumes(const std::vector<std::filesystem::path>& volumes);

// The whole job on the caller's thread; tests hand their own extractor.
ExtractJobOutcome run_extraction_job(const ExtractJob& job, const std::atomic<bool>* cancel,
                                     const Extractor& extractor);

// The job on the thread "extract"; its outcome goes into the slot, then
// the window is woken. Fails, saying why, when no thread could start.
std::expected<void, std::string> spawn_extraction_job(ExtractJob job, std::shared_ptr<ExtractJobSlot> slot,
                          std::shared_ptr<const std::atomic<bool>> cancel, WakeFunction wake);

}  // namespace harvel::app::extractq
