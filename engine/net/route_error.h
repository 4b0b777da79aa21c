#pragma once
// Why a connection cannot go through the network adapter the user chose.
// Raised by the adapter binding; carried by DownloadError's Route kind.

#include <string>
#include <variant>

namespace harvel::engine {

struct RouteError {
    struct Down {  // "the network adapter {label} is not connected"
        std::string label;
        bool operator==(const Down&) const = default;
    };
    struct Family {  // "{ip} can't be reached through {label}: ..."
        std::string ip;
        std::string label;
        bool operator==(const Family&) const = default;
    };
    struct Unbound {  // a local server redirected off this computer
        std::string label;
        bool operator==(const Unbound&) const = default;
    };
    struct NotSupported {  // "{what} can't go through a chosen network adapter ({label}) yet"
        std::string what;
        std::string label;
        bool operator==(const NotSupported&) const = default;
    };

    std::variant<Down, Family, Unbound, NotSupported> reason;

    std::string text() const;
    bool operator==(const RouteError&) const = default;
};

// The same record under the name the adapter code uses.
using AdapterError = RouteError;

}  // namespace harvel::engine
