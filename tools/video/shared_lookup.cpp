/*
 * Hands one look-up's answer from the thread that finds it to those waiting, as a state guarded by
 * the record's mutex: pending turns into done or dropped once, and done may later turn into
 * dropped. A finished record is entered in the budget, which evicts older ones to stay within its
 * limit. The budget holds weak pointers, so it does not itself keep an answer alive. Locks are
 * taken budget first, then record.
 */
#include "tools/video/shared_lookup.h"

#include <algorithm>
#include <numeric>

namespace harvel::tools {

std::shared_ptr<LookupBudget> LookupBudget::process() {
    static const auto budget = std::make_shared<LookupBudget>();
    return budget;
}

void LookupBudget::keep(const std::shared_ptr<SharedLookup>& record, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    // Records nobody holds any more go first, so that their bytes do not push out answers still in
    // use.
    std::erase_if(entries_, [](const Entry& entry) { return entry.record.expired(); });
    entries_.push_back({record, size});
    auto total = [this] {
        return std::accumulate(entries_.begin(), entries_.end(), std::uint64_t{0},
                               [](std::uint64_t sum, const Entry& entry) { return sum + entry.size; });
    };
    // With the default limit of 32 MiB, a fifth answer of 8 MiB brings the total to 40, and
    // dropping the first leaves 32, which is allowed. The size test spares the newest even when it
    // alone exceeds the limit.
    while (entries_.size() > 1 && total() > limit_) {
        const auto oldest = entries_.front().record.lock();
        entries_.pop_front();
        // Budget, then the evicted record: never the newest, whose finish
        // has let go of its own lock before coming here.
        if (oldest) oldest->evict();
    }
}

std::shared_ptr<SharedLookup> SharedLookup::create(Clock::time_point started) {
    return create(started, LookupBudget::process());
}

std::shared_ptr<SharedLookup> SharedLookup::create(Clock::time_point started, std::shared_ptr<LookupBudget> budget) {
    return std::shared_ptr<SharedLookup>(new SharedLookup(started, std::move(budget)));
}

void SharedLookup::finish(std::string info_json, bool without_cookies) {
    const std::uint64_t size = info_json.size();
    {
        std::lock_guard lock(mutex_);
        if (state_ != LookupState::Pending) return;
        if (size > largest_text) {
            state_ = LookupState::Dropped;
        } else {
            state_ = LookupState::Done;
            without_cookies_ = without_cookies;
            result_ = std::make_shared<const std::string>(std::move(info_json));
        }
        changed_.notify_all();
        if (state_ == LookupState::Dropped) return;
    }
    // Called after the lock's scope has closed, because keep may lock other records while holding
    // the budget's mutex. shared_from_this needs the shared ownership that create sets up.
    budget_->keep(shared_from_this(), size);
}

void SharedLookup::abandon() {
    std::lock_guard lock(mutex_);
    if (state_ != LookupState::Pending) return;
    state_ = LookupState::Dropped;
    changed_.notify_all();
}

void SharedLookup::evict() {
    std::lock_guard lock(mutex_);
    if (state_ != LookupState::Done) return;
    state_ = LookupState::Dropped;
    // This gives up the record's own reference only; an Answer handed out earlier still owns its
    // text.
    result_.reset();
    changed_.notify_all();
}

SharedLookup::Answer SharedLookup::answer_locked() const {
    return {.state = state_, .without_cookies = without_cookies_, .info_json = result_};
}

SharedLookup::Answer SharedLookup::answer() const {
    std::lock_guard lock(mutex_);
    return answer_locked();
}

SharedLookup::Answer SharedLookup::wait(Clock::time_point deadline, const std::function<bool()>& stop) const {
    std::unique_lock lock(mutex_);
    while (state_ == LookupState::Pending) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        // The callback runs unlocked, so a slow one does not hold up finish, and it may query this
        // record without deadlock.
        lock.unlock();
        const bool stopped = stop && stop();
        lock.lock();
        if (stopped) break;
        // Capped by the time left: with 30 ms to the deadline the wait is 30 ms, not the full
        // step.
        changed_.wait_for(lock, std::min<Clock::duration>(wait_step, deadline - now));
    }
    return answer_locked();
}

}  // namespace harvel::tools
