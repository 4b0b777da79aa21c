#pragma once
// The built resolver's memory of answers: each kept for its own time to
// live, the least recently used dropped first when the cache is full.

#include <asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/dns/detail/dns_message.h"

namespace harvel::engine::detail {

class AnswerCache {
  public:
    using Clock = std::chrono::steady_clock;

    explicit AnswerCache(std::size_t capacity) : capacity_(capacity) {}

    // `name` is compared as given: the caller lower-cases it.
    std::optional<std::vector<asio::ip::address>> find(const std::string& name, RecordType type,
                                                       Clock::time_point now);
    // An answer that may not be kept (time to live 0) is not stored.
    void store(const std::string& name, RecordType type, std::vector<asio::ip::address> addresses,
               std::chrono::seconds ttl, Clock::time_point now);

  private:
    struct Entry {
        std::string key;
        std::vector<asio::ip::address> addresses;
        Clock::time_point expires;
    };

    std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace harvel::engine::detail
