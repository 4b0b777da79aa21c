#pragma once
// What the media-server filter checks with: a TCP connection to a host on
// the site's port (through the user's DNS choice and adapter, never a
// proxy), and a 1 KiB probe of a rewritten address through the engine's
// client with the tools' proxy. The probes run one at a time on the
// checker's own runtime, driven on the calling thread; nothing is read of
// an answer's body.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/request/plain_client.h"
#include "tools/proc/apply_network.h"
#include "tools/streams/json_members.h"
#include "tools/video/cdn_urls.h"

namespace asio {
class io_context;
}

namespace harvel::tools {

// The site's values, build constants; tests name a loopback domain and port.
struct ServerFilterConfig {
    std::string host_suffix{cdn_host_suffix};
    // Selects the proxy, DNS and adapter of the probe client.
    std::string root_address{"https://googlevideo.com/"};
    std::uint16_t port = 443;
};

inline constexpr auto connection_check_limit = std::chrono::seconds(2);
// Bounds a whole probe request, answer head included.
inline constexpr auto probe_limit = std::chrono::seconds(8);

// True when a proxy would carry the probe of the site's root address:
// the connection check then says nothing about the download's path.
bool proxy_in_force(const ToolNetworkSettings& network, std::string_view root_address);

// Resolved with the tools' DNS choice for `port`; the first address (other
// than 0.0.0.0 and ::) that accepts within 2 s answers yes, its socket
// closed at once with nothing sent.
bool host_accepts_connections(const std::string& host, std::uint16_t port, const ToolNetworkSettings& network);

class ServerChecker {
  public:
    ~ServerChecker();
    ServerChecker(ServerChecker&&) noexcept;
    ServerChecker& operator=(ServerChecker&&) noexcept;

    bool has_client() const { return client_.has_value(); }

  private:
    friend ServerChecker make_server_checker(const ToolNetworkSettings&, const ServerFilterConfig&);
    friend bool probe_media_address(ServerChecker&, std::string_view, const HeaderPairs&);
    ServerChecker();

    std::unique_ptr<asio::io_context> runtime_;
    std::optional<engine::PlainClient> client_;
};

// Throws std::runtime_error("a runtime for the checks") when the runtime
// cannot be made; a client that cannot be built leaves the checker without
// one, and every probe then answers no.
ServerChecker make_server_checker(const ToolNetworkSettings& network, const ServerFilterConfig& config);

// GET `address` with "range=0-1023" added and the format's headers: yes
// only for a 2xx answer within the limit.
bool probe_media_address(ServerChecker& checker, std::string_view address, const HeaderPairs& headers);

}  // namespace harvel::tools
