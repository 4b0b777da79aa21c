#pragma once
// The phone remote's owner: its settings, the HTTPS servers of the current
// start, the paired devices and the pairing code, each behind a lock of
// its own and never two held at once. The application makes one when it
// has a data folder and hands it the settings; the servers' guard and API
// reach it through their ServerState.

#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/net/net_adapter.h"
#include "ipc/inbox.h"
#include "remote/devices/device_store.h"
#include "remote/devices/pairing.h"
#include "remote/lib/addresses.h"
#include "remote/wire/records.h"

namespace harvel::remote {

struct RemoteSettings {
    bool on = false;
    std::uint16_t port = default_port;
    std::string listen;
    std::vector<std::string> hosts;  // extra host names the server answers to
    bool operator==(const RemoteSettings&) const = default;
};

struct StatusOff {
    bool operator==(const StatusOff&) const = default;
};
struct Listening {
    std::vector<asio::ip::tcp::endpoint> sockets;  // in binding order
    bool operator==(const Listening&) const = default;
};
struct NoAddress {
    bool operator==(const NoAddress&) const = default;
};
struct PortInUse {
    std::uint16_t port = 0;
    bool operator==(const PortInUse&) const = default;
};
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
using RemoteStatus = std::variant<StatusOff, Listening, NoAddress, PortInUse, Failed>;

struct PairingStatus {
    std::optional<CodeOnOffer> code;
    std::optional<std::string> paired;
};

using TextsFunction = std::function<TextsAnswer(const std::string& languages)>;

// What the remote needs of the program around it.
struct RemoteLinks {
    ipc::AppInbox inbox;
    TextsFunction texts;
    std::function<std::vector<engine::NetAdapter>()> adapters = engine::list_adapters;
    Clocks clocks{};
};

class AddressWatch;
class HttpsServer;

class RemoteControl : public std::enable_shared_from_this<RemoteControl> {
public:
    // `folder` is the data folder's "remote"; nothing starts yet.
    static std::shared_ptr<RemoteControl> create(std::filesystem::path folder, RemoteLinks links);
    ~RemoteControl();

    // Restarts the servers unless the settings are the ones applied last;
    // blocks for the whole start (certificate, binds).
    void apply_settings(RemoteSettings settings);
    // The same in two halves, for a caller that must not wait: `want`
    // returns at once, and `apply_wanted`, on a thread of the caller's,
    // applies the newest settings wanted, so starts that overtake each
    // other still end on the last ones.
    void want_settings(RemoteSettings settings);
    void apply_wanted();
    RemoteStatus status() const;
    // The page addresses of the bound sockets, 192.x first and loopback
    // last; empty unless listening.
    std::vector<std::string> status_sorted() const;
    std::optional<std::string> fingerprint() const;

    std::expected<std::string, std::string> new_pairing_code();
    PairingStatus pairing_status() const;
    void cancel_pairing();
    // The list as it was after its last change: read under a lock of its
    // own, since a save of the list holds the devices lock while it writes.
    std::vector<Device> devices() const;
    // Saves the list: a caller that must not wait calls it on a thread.
    void forget_device(const std::string& id);

    // For the servers' guard and API.
    std::uint64_t generation() const;
    std::optional<Device> check_token(std::string_view token);
    PairOutcome check_pairing_code(std::string_view typed, const std::string& address);
    std::expected<std::pair<Device, std::string>, std::string> add_device(std::string_view name);
    void note_paired(std::string name);
    const ipc::AppInbox& inbox() const { return links_.inbox; }
    TextsAnswer texts(const std::string& languages) const;

    // For the address watch: lists the adapters and, when the remote is on
    // and listens on every address and the addresses it would choose now
    // differ from those of the last start, restarts the servers. True when
    // it restarted them, after which `watch` has a successor.
    bool restart_if_moved(const AddressWatch& watch);

private:
    RemoteControl(std::filesystem::path folder, RemoteLinks links);
    // With the server lock held.
    void restart_server();
    void set_status(RemoteStatus status);
    void stop_servers();
    // A server of `generation` stopped serving on its own.
    void server_ended(std::uint64_t generation, const std::string& where);
    // The list copied under the held devices lock, which it lets go before
    // publishing the copy; an older copy never replaces a newer one.
    void show_devices(std::unique_lock<std::mutex>& devices_lock);

    std::filesystem::path folder_;
    RemoteLinks links_;

    std::mutex wanted_lock_;
    std::optional<RemoteSettings> wanted_;
    mutable std::mutex server_lock_;
    RemoteSettings settings_;
    std::vector<asio::ip::address> addresses_;
    std::vector<std::shared_ptr<HttpsServer>> servers_;
    // Stopped servers whose connections may still be open.
    std::vector<std::shared_ptr<HttpsServer>> retired_;
    std::shared_ptr<AddressWatch> watch_;
    bool started_ = false;
    // Read by the window thread while a start holds the server lock.
    mutable std::mutex status_lock_;
    std::optional<std::string> fingerprint_;
    std::optional<RemoteStatus> status_;
    std::uint64_t generation_ = 0;

    mutable std::mutex devices_lock_;
    DeviceStore devices_;
    std::uint64_t devices_version_ = 0;
    mutable std::mutex shown_devices_lock_;
    std::vector<Device> shown_devices_;
    std::uint64_t shown_version_ = 0;

    mutable std::mutex pairing_lock_;
    PairingState pairing_;
};

}  // namespace harvel::remote
