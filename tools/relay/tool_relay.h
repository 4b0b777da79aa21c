#pragma once
// The tools' relay: an HTTP proxy on 127.0.0.1 that yt-dlp, gallery-dl and
// ffmpeg are pointed at when the user chose a network adapter. It opens
// every upstream connection itself, resolved with the tools' DNS choice and
// bound to that adapter, and takes one CONNECT tunnel or one plain http
// request per connection, from a tool that knows its password.

#include <asio/ip/tcp.hpp>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "engine/dns/dns_config.h"
#include "engine/net/adapter_binding.h"

namespace harvel::engine {
class Runtime;
}

namespace harvel::tools::relay {

struct ToolNetwork {
    engine::AdapterBinding binding;
    engine::DnsConfig dns;
};
// Asked anew for each connection, on the relay's threads.
using NetworkSource = std::function<ToolNetwork()>;

// Connections that have not shown the password within this time are closed,
// and no more than this many wait at once.
inline constexpr auto login_time = std::chrono::seconds(30);
inline constexpr std::size_t max_unproven = 64;
inline constexpr auto connect_time = std::chrono::seconds(10);

struct RelayShared;

class Relay {
public:
    // The system's reason when the socket, the random password or the
    // runtime cannot be had.
    static std::expected<std::unique_ptr<Relay>, std::string> start(NetworkSource source);
    ~Relay();

    // 36 lower-case hexadecimal characters, new for every relay; the user
    // name is not checked.
    const std::string& password() const { return password_; }
    const asio::ip::tcp::endpoint& address() const { return address_; }

    // Ends every open exchange: the next connection uses the new binding.
    void network_changed();

private:
    Relay() = default;

    std::string password_;
    asio::ip::tcp::endpoint address_;
    std::shared_ptr<RelayShared> shared_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace harvel::tools::relay
