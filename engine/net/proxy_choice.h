#pragma once
// How a download's connections reach the network: directly, through the
// system's proxy settings, through one manual proxy, or as a proxy script
// decides per address.

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace harvel::engine {

struct ProxyLogin {
    std::string user;
    std::string password;
};

struct ProxyChoice {
    struct None {};
    struct System {};
    struct Manual {
        std::string address;
        bool http = true;   // "http" addresses go through it
        bool https = true;  // "https" addresses go through it
    };
    struct Script {
        std::shared_ptr<const std::string> text;  // shared, never changed
    };

    std::variant<None, System, Manual, Script> mode;
    std::optional<ProxyLogin> login;  // basic login for a manual proxy
};

}  // namespace harvel::engine
