#include "cnl/post_limiter.h"

namespace harvel::cnl {

bool PostLimiter::admit(const std::optional<std::string>& site) {
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    for (auto it = posts_.begin(); it != posts_.end();) {
        auto& instants = it->second;
        // Whole seconds; an instant later than now is of age 0.
        while (!instants.empty() && now > instants.front() &&
               std::chrono::duration_cast<std::chrono::seconds>(now - instants.front()) >= window)
            instants.pop_front();
        it = instants.empty() ? posts_.erase(it) : std::next(it);
    }
    auto found = posts_.find(site);
    if (found == posts_.end()) {
        if (posts_.size() >= max_sites) return false;
        found = posts_.emplace(site, std::deque<std::chrono::steady_clock::time_point>{}).first;
    }
    if (found->second.size() >= max_posts) return false;
    found->second.push_back(now);
    return true;
}

}  // namespace harvel::cnl
