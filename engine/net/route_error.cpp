// The sentence the user reads for each reason a connection cannot keep to
// the chosen adapter.

#include "engine/net/route_error.h"

namespace harvel::engine {

std::string RouteError::text() const {
    struct Visitor {
        std::string operator()(const Down& e) const {
            return "the network adapter " + e.label + " is not connected";
        }
        std::string operator()(const Family& e) const {
            return e.ip + " can't be reached through " + e.label +
                   ": it has no address of that kind (IPv4 or IPv6)";
        }
        std::string operator()(const Unbound& e) const {
            return "a server on this computer sent the download elsewhere, which would not go "
                   "through " +
                   e.label;
        }
        std::string operator()(const NotSupported& e) const {
            return e.what + " can't go through a chosen network adapter (" + e.label + ") yet";
        }
    };
    return std::visit(Visitor{}, reason);
}

}  // namespace harvel::engine
