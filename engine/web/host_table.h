#pragma once
// What the engine learns about a host across its downloads: how many
// connections it allows before it refuses one more. Shared by every
// download that is given the same table.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::engine {

class HostTable {
public:
    using Clock = std::chrono::steady_clock;

    // A refusal counts only while the host's entry is this fresh.
    static constexpr std::chrono::seconds window{600};
    // One refusal can be bad luck; a second within the window is a limit.
    static constexpr std::uint32_t strikes_for_limit = 2;

    struct Refusal {
        bool limit_in_force;  // more than one strike
        std::uint32_t limit;  // the entry's connection limit
        bool operator==(const Refusal&) const = default;
    };

    HostTable();
    // For tests: the table asks `now` for the time instead of the clock.
    explicit HostTable(std::function<Clock::time_point()> now);

    // The learned connection limit of a host refused at least twice, the
    // last time less than `window` ago. An older entry is forgotten.
    std::optional<std::uint32_t> lookup(std::string_view host);

    // The host refused a connection while `active` were open (0 counts as
    // 1). Within the window the entry keeps the larger limit and gains a
    // strike; otherwise it starts again with this limit and one strike.
    // Every (host, limit) pair `lookup` would give now, sorted by host.
    std::vector<std::pair<std::string, std::uint32_t>> limits() const;

    Refusal record_refusal(std::string_view host, std::uint32_t active);

    // Raises the largest file size seen for a host that has an entry; makes
    // no entry.
    void note_size(std::string_view host, std::uint64_t size);
    // The largest file size noted for the host's entry, if it has one.
    std::optional<std::uint64_t> largest_size(std::string_view host) const;

private:
    struct Entry {
        Clock::time_point updated;
        std::uint32_t limit = 0;
        std::uint32_t strikes = 0;
        std::uint64_t largest_size = 0;
    };

    bool fresh(const Entry& entry, Clock::time_point now) const;

    std::function<Clock::time_point()> now_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace harvel::engine
