// Taking drops the connections idle for 30 s or more, which the server may
// be about to close; a full pool closes what comes back, outside its lock.

#include "engine/ftp/ftp_pool.h"

#include <algorithm>

#include "engine/ftp/ftp_connection.h"

namespace harvel::engine {
namespace {

// Servers commonly end a silent control connection after a minute or more;
// half a minute keeps a taker from landing on one the server is about to
// close.
constexpr std::chrono::seconds idle_limit{30};
constexpr std::uint32_t largest_capacity = 128;

}  // namespace

FtpPool::FtpPool(std::uint32_t capacity)
    : capacity_(std::clamp<std::uint32_t>(capacity, 1, largest_capacity)),
      clock_(&std::chrono::steady_clock::now) {}

FtpPool::~FtpPool() = default;

std::unique_ptr<FtpConnection> FtpPool::take() {
    std::vector<Idle> stale;
    std::unique_ptr<FtpConnection> taken;
    {
        std::lock_guard lock(mutex_);
        const auto now = clock_();
        const auto fresh = std::stable_partition(idle_.begin(), idle_.end(), [&](const Idle& idle) {
            return std::chrono::floor<std::chrono::seconds>(now - idle.since) < idle_limit;
        });
        std::move(fresh, idle_.end(), std::back_inserter(stale));
        idle_.erase(fresh, idle_.end());
        if (!idle_.empty()) {
            taken = std::move(idle_.back().connection);
            idle_.pop_back();
        }
    }
    // Closed outside the lock.
    stale.clear();
    return taken;
}

void FtpPool::put_back(std::unique_ptr<FtpConnection> connection) {
    if (!connection) return;
    std::unique_lock lock(mutex_);
    if (idle_.size() >= capacity_) {
        lock.unlock();
        connection.reset();
        return;
    }
    idle_.push_back(Idle{std::move(connection), clock_()});
}

std::size_t FtpPool::size() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}

void FtpPool::use_clock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

}  // namespace harvel::engine
