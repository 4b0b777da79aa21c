// One table for the process, never destroyed (a download ending at exit
// must not find it gone), keyed by the normal form of the destination.

#include "engine/state/kept_sidecars.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/state/sidecar_paths.h"

namespace harvel::engine {
namespace {

struct KeptTable {
    std::mutex lock;
    std::set<std::filesystem::path> kept;           // destinations
    std::vector<std::filesystem::path> recorded;  // sidecars
};

KeptTable& table() {
    static KeptTable* const kept = new KeptTable;
    return *kept;
}

}  // namespace

void keep_sidecar_at_finish(const std::filesystem::path& destination) {
    std::lock_guard guard(table().lock);
    table().kept.insert(destination.lexically_normal());
}

bool take_kept_sidecar(const std::filesystem::path& destination) {
    std::lock_guard guard(table().lock);
    return table().kept.erase(destination.lexically_normal()) != 0;
}

void end_kept_sidecar(const std::filesystem::path& destination, bool recorded) {
    std::lock_guard guard(table().lock);
    table().kept.erase(destination.lexically_normal());
    if (recorded) table().recorded.push_back(state_path(destination));
}

std::vector<std::filesystem::path> take_recorded_sidecars() {
    std::lock_guard guard(table().lock);
    return std::exchange(table().recorded, {});
}

void give_back_recorded_sidecars(const std::vector<std::filesystem::path>& sidecars) {
    std::lock_guard guard(table().lock);
    table().recorded.insert(table().recorded.end(), sidecars.begin(), sidecars.end());
}

}  // namespace harvel::engine
