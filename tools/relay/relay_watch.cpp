#include "tools/relay/relay_watch.h"

#include <vector>

namespace harvel::tools::relay {

std::uint64_t RelayWatch::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

void RelayWatch::raise() {
    std::vector<std::function<void()>> stops;
    {
        std::lock_guard lock(mutex_);
        ++version_;
        stops.assign(stops_.begin(), stops_.end());
    }
    for (auto& stop : stops) stop();
}

bool RelayWatch::subscribe(std::uint64_t noted, std::function<void()> stop, Subscription& out) {
    std::lock_guard lock(mutex_);
    if (version_ != noted) return false;
    out = stops_.insert(stops_.end(), std::move(stop));
    return true;
}

void RelayWatch::unsubscribe(Subscription subscription) {
    std::lock_guard lock(mutex_);
    stops_.erase(subscription);
}

}  // namespace harvel::tools::relay
