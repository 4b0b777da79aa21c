#include "app/grabber/grabber_import.h"

#include <malloc.h>

#include <algorithm>
#include <span>

namespace harvel::app {

GrabberImport::GrabberImport(model::transfer::FoundLinks links, std::string source,
                             std::unordered_set<std::string> listed)
    : links_(std::move(links)),
      source_(std::move(source)),
      listed_(std::move(listed)),
      total_(links_.size()) {
    for (const model::transfer::FoundBatch& batch : links_.batches)
        address_bytes_ += batch.url_bytes();
}

bool GrabberImport::admit(Grabber& grabber, std::size_t most) {
    if (done_) return true;
    // Room for the rest at once: a grabber grown by doubling holds its old
    // and its new records together, which is most of a large import's peak.
    // A grabber opened again after a close gets its room again.
    const std::size_t rest = total_ - offered_;
    if (grabber.links().capacity() < grabber.links().size() + rest)
        grabber.reserve(rest, address_bytes_);
    most = std::max<std::size_t>(most, 1);
    while (most > 0) {
        if (next_ == front_.size()) {
            if (links_.batches.empty()) break;
            front_ = found_entries(links_.batches.front());
            links_.batches.pop_front();
            next_ = 0;
            // The grabber's records are few large blocks, which never reuse
            // the heap pages the batches leave: those go back to the system
            // at once, as the grabber grows by as much.
            ::malloc_trim(0);
            continue;
        }
        const std::size_t count = std::min(most, front_.size() - next_);
        const std::span<const GrabberEntry> slice(front_.data() + next_, count);
        grabber.admit(slice, &listed_);
        for (const GrabberEntry& entry : slice)
            address_bytes_ -= std::min(address_bytes_, entry.address.size());
        next_ += count;
        offered_ += count;
        most -= count;
    }
    if (next_ < front_.size() || !links_.batches.empty()) return false;
    front_ = {};
    grabber.settle(source_);
    done_ = true;
    return true;
}

}  // namespace harvel::app
