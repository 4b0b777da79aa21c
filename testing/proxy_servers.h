#pragma once
// Proxies as test peers on a free loopback port, each a child process:
// tinyproxy (an HTTP proxy that also tunnels with CONNECT) and microsocks
// (SOCKS5 with a user name and password).

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::testing {

class TinyProxy {
  public:
    static std::expected<std::unique_ptr<TinyProxy>, std::string> start();
    // Asks every client for this user name and password (basic login).
    static std::expected<std::unique_ptr<TinyProxy>, std::string> start_with_login(const std::string& user,
                                                                                   const std::string& password);
    std::uint16_t port() const { return port_; }
    std::string address() const;  // "http://127.0.0.1:PORT"
    // What tinyproxy logged so far (each CONNECT with its target).
    std::string log() const;

  private:
    TinyProxy() = default;
    TempFolder folder_;
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

class MicroSocks {
  public:
    static std::expected<std::unique_ptr<MicroSocks>, std::string> start(std::string user,
                                                                        std::string password);
    std::uint16_t port() const { return port_; }
    std::string address(const std::string& scheme = "socks5h") const;  // "socks5h://127.0.0.1:PORT"

  private:
    MicroSocks() = default;
    TempFolder folder_;
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace harvel::testing
