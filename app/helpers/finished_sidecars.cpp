/*
 * Walks the finished rows and deletes a row's sidecar once every test on it has passed; the first
 * test that fails leaves the sidecar and moves on to the next row.
 */
#include "app/helpers/finished_sidecars.h"

#include <sys/stat.h>

#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

bool whole_file(const std::filesystem::path& file, std::uint64_t size) {
    struct stat facts {};
    return ::lstat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           static_cast<std::uint64_t>(facts.st_size) == size;
}

}  // namespace

std::vector<std::filesystem::path> remove_finished_sidecars(std::span<const FinishedFile> finished) {
    std::vector<std::filesystem::path> removed;
    for (const FinishedFile& file : finished) {
        const std::filesystem::path sidecar = engine::state_path(file.dest);
        struct stat facts {};
        // lstat does not follow symbolic links, so a link in the sidecar's place is left alone.
        // These cheap tests come before the sidecar is loaded.
        if (::lstat(sidecar.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) continue;
        if (!whole_file(file.dest, file.size)) continue;
        const auto state = engine::ResumeState::load(sidecar);
        if (!state || state->url != file.address) continue;
        std::error_code error;
        // remove gives false if the file has already gone, so the result lists only what this call
        // deleted.
        if (std::filesystem::remove(sidecar, error)) removed.push_back(sidecar);
    }
    return removed;
}

}  // namespace harvel::app
