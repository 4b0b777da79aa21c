#pragma once
// The paired devices, in the order they paired, kept in devices.json with
// the digest of each token and never the token. The remote control uses
// the store under its devices lock; nothing here locks.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "remote/devices/clocks.h"
#include "remote/wire/records.h"

namespace harvel::remote {

// A token accepted this long after the last save writes the list again.
inline constexpr std::int64_t seen_save_gap_secs = 601;

class DeviceStore {
public:
    // A missing, unreadable or damaged file gives an empty list, silently;
    // the file stays until the next save replaces it.
    static DeviceStore load(std::filesystem::path path, Clocks clocks = {});

    // Pairs a device under its cleaned name ("?" for none) and saves. The
    // token is handed back once; fails only when no random bytes came.
    std::expected<std::pair<Device, std::string>, std::string> add(std::string_view requested_name);
    // The device whose digest matches, with `seen` now; compares with every
    // device whatever matched.
    std::optional<Device> check_token(std::string_view token);
    // Whether a device was removed (and the list saved).
    bool forget(std::string_view id);
    const std::vector<Device>& list() const { return devices_; }
    // Failures are logged and leave the list in memory as it is.
    void save();

private:
    DeviceStore(std::filesystem::path path, Clocks clocks) : path_(std::move(path)), clocks_(std::move(clocks)) {}

    std::filesystem::path path_;
    Clocks clocks_;
    std::vector<Device> devices_;
    std::int64_t saved_at_ = 0;
};

}  // namespace harvel::remote
