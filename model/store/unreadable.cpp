// One locked set, held only to add or test one path.

#include "model/store/unreadable.h"

#include <mutex>
#include <set>

namespace harvel::model::store {

namespace {

struct UnreadableSet {
    std::mutex lock;
    std::set<std::filesystem::path> paths;
};

UnreadableSet& unreadable() {
    static UnreadableSet* set = new UnreadableSet;  // read by the saver thread up to the exit
    return *set;
}

}  // namespace

void mark_unreadable_at_start(const std::filesystem::path& path) {
    UnreadableSet& set = unreadable();
    std::lock_guard guard(set.lock);
    set.paths.insert(path);
}

bool unreadable_at_start(const std::filesystem::path& path) {
    UnreadableSet& set = unreadable();
    std::lock_guard guard(set.lock);
    return set.paths.contains(path);
}

void release_unreadable(const std::filesystem::path& path) {
    UnreadableSet& set = unreadable();
    std::lock_guard guard(set.lock);
    set.paths.erase(path);
}

}  // namespace harvel::model::store
