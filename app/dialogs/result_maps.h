#pragma once
// The maps through which windows outside the dialogs' frame order hand the
// App their results: any thread puts a download's result under the lock
// (a later one for the same download replaces it), and the frame takes
// the whole map at once, so each result is applied exactly once and never
// while the lock is held. The properties window fills `property_results`,
// the checksum window `checksum_results`.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/hash.h"

namespace harvel::app {

template <class Value>
class ResultMap {
public:
    void put(std::uint64_t id, Value value) {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(id, std::move(value));
    }
    std::map<std::uint64_t, Value> take_all() {
        std::lock_guard lock(mutex_);
        return std::exchange(values_, {});
    }

private:
    std::mutex mutex_;
    std::map<std::uint64_t, Value> values_;
};

// How a download reaches its server after its properties were edited.
enum class RouteChoice : std::uint8_t { unchanged, direct, premium_account };

struct Login {
    std::string user;
    std::string password;
    bool operator==(const Login&) const = default;
};

// One download's edited properties.
struct PropertyChanges {
    std::string description;
    std::optional<Login> login;
    std::string referer;  // empty: none
    RouteChoice route = RouteChoice::unchanged;
    std::optional<std::string> address;
    std::optional<std::filesystem::path> folder;
    bool show_torrent_files = false;
    bool operator==(const PropertyChanges&) const = default;
};

using PropertyResults = ResultMap<PropertyChanges>;
using ChecksumResults = ResultMap<engine::Hash>;  // the expected checksum

}  // namespace harvel::app
