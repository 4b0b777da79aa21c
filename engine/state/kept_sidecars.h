#pragma once
// Sidecars a download's caller keeps past the finish. A caller that records
// the end elsewhere (the list file) asks for it before the start; the finish
// then leaves the sidecar beside the finished file, and the caller removes
// it once its own record of the end is on the disk. A crash in between
// leaves a sidecar whose part file is gone and whose destination is whole,
// which a resume takes as finished: the row never fetches its own file again
// under a numbered name. One table for the process, as the claims are.

#include <filesystem>
#include <vector>

namespace harvel::engine {

// Before the start: the sidecar of `destination` stays when the download
// finishes there.
void keep_sidecar_at_finish(const std::filesystem::path& destination);
// The finish asks, once: true when the sidecar stays.
bool take_kept_sidecar(const std::filesystem::path& destination);
// The run has ended: its sidecar is no longer kept, and with `recorded` it
// waits for the record of the end to be saved.
void end_kept_sidecar(const std::filesystem::path& destination, bool recorded);
// The sidecars of ended downloads whose end is recorded, for the save that
// holds the record to remove once it is on the disk; a failed save gives
// them back with `give_back_recorded_sidecars`.
std::vector<std::filesystem::path> take_recorded_sidecars();
void give_back_recorded_sidecars(const std::vector<std::filesystem::path>& sidecars);

}  // namespace harvel::engine
