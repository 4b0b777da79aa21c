// The cache as a list in order of last use with an index by name and record
// type; an answer found past its time is dropped on the spot.

#include "engine/dns/detail/answer_cache.h"

namespace harvel::engine::detail {
namespace {

std::string key_of(const std::string& name, RecordType type) {
    return std::to_string(static_cast<unsigned>(type)) + " " + name;
}

}  // namespace

std::optional<std::vector<asio::ip::address>> AnswerCache::find(const std::string& name,
                                                                RecordType type,
                                                                Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(key_of(name, type));
    if (found == index_.end()) return std::nullopt;
    if (found->second->expires <= now) {
        entries_.erase(found->second);
        index_.erase(found);
        return std::nullopt;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->addresses;
}

void AnswerCache::store(const std::string& name, RecordType type,
                        std::vector<asio::ip::address> addresses, std::chrono::seconds ttl,
                        Clock::time_point now) {
    if (ttl.count() <= 0 || capacity_ == 0) return;
    std::string key = key_of(name, type);
    const std::lock_guard lock(mutex_);
    if (const auto found = index_.find(key); found != index_.end()) {
        entries_.erase(found->second);
        index_.erase(found);
    }
    if (entries_.size() >= capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front(Entry{key, std::move(addresses), now + ttl});
    index_.emplace(std::move(key), entries_.begin());
}

}  // namespace harvel::engine::detail
