/*
 * Keeps the paired devices in memory and writes the whole list out after each pairing and each
 * removal. A token is accepted by hashing it and comparing the digest with the stored ones, so the
 * token itself is needed only while it is handed over. Accepting one updates `seen` in memory at
 * once, while the file follows only when the last save is old enough.
 */
#include "remote/devices/device_store.h"

#include <algorithm>

#include "i18n/atomic_save.h"
#include "i18n/regular_file.h"
#include "ipc/token.h"
#include "logging/named_logger.h"
#include "remote/devices/secrets.h"
#include "remote/folder/remote_folder.h"

namespace harvel::remote {

namespace {

constexpr std::size_t token_bytes = 32;
constexpr std::size_t id_bytes = 4;
// The name of a device that gave none.
constexpr char unnamed_device = '?';

// Far more devices than anyone pairs; a larger file is not ours.
constexpr std::uint64_t largest_devices_file = 64ULL << 20;

void warn_unsaved(const std::string& why) {
    if (const auto logger = logging::registered_or_stderr_logger("qrv_remote::devices")) {
        logger->warn("remote control: the paired devices could not be saved: {}", why);
    }
}

}  // namespace

DeviceStore DeviceStore::load(std::filesystem::path path, Clocks clocks) {
    DeviceStore store(std::move(path), std::move(clocks));
    if (auto text = i18n::read_regular(store.path_, largest_devices_file)) {
        if (auto devices = read_devices_file(*text)) store.devices_ = std::move(*devices);
    }
    // Loading counts as a save, so the first token accepted after a start does not rewrite the
    // file at once.
    store.saved_at_ = store.clocks_.wall();
    return store;
}

std::expected<std::pair<Device, std::string>, std::string> DeviceStore::add(std::string_view requested_name) {
    auto token_random = random_bytes(token_bytes);
    if (!token_random) return std::unexpected(token_random.error());
    std::string token = ipc::lower_hex(*token_random);
    Device device;
    // An id is only 4 bytes, 8 hex digits, so one already in the list is drawn again: `forget`
    // erases by id and would take both devices.
    do {
        auto id_random = random_bytes(id_bytes);
        if (!id_random) return std::unexpected(id_random.error());
        device.id = ipc::lower_hex(*id_random);
    } while (std::ranges::any_of(devices_, [&](const Device& other) { return other.id == device.id; }));
    device.name = clean_device_name(requested_name);
    if (device.name.empty()) device.name.push_back(unnamed_device);
    device.added = clocks_.wall();
    device.seen = clocks_.wall();
    device.hash = hash_token(token);
    devices_.push_back(device);
    save();
    return std::pair{std::move(device), std::move(token)};
}

std::optional<Device> DeviceStore::check_token(std::string_view token) {
    const std::string digest = hash_token(token);
    Device* match = nullptr;
    for (Device& device : devices_) {
        if (ipc::texts_match_secretly(digest, device.hash)) match = &device;
    }
    if (match == nullptr) return std::nullopt;
    match->seen = clocks_.wall();
    // With the last save at 1000, a token accepted at 1600 leaves the file alone and one at 1601
    // writes it.
    if (clocks_.wall() - saved_at_ >= seen_save_gap_secs) save();
    return *match;
}

bool DeviceStore::forget(std::string_view id) {
    const auto removed = std::erase_if(devices_, [&](const Device& device) { return device.id == id; });
    if (removed == 0) return false;
    save();
    return true;
}

void DeviceStore::save() {
    // Set before the write, so a failed save is spaced too and does not come back with the next
    // accepted token.
    saved_at_ = clocks_.wall();
    auto text = devices_file_text(devices_);
    if (!text) {
        warn_unsaved(text.error());
        return;
    }
    // A folder that cannot be made shows in the save's own error.
    (void)make_remote_folder(path_.parent_path());
    if (auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, path_, *text); !saved) {
        warn_unsaved(saved.error().text);
    }
}

}  // namespace harvel::remote
