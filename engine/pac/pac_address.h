#pragma once
// What a proxy script is told about a request address.

#include <string>

#include "engine/url.h"

namespace harvel::engine {

struct PacAddress {
    // The address as the script sees it, and the address half of the cache
    // key. An https address is cut to its origin with the path "/": its
    // path and query are private to the connection, which a script (or
    // whoever wrote it) has no business reading.
    std::string url;
    // Lower case, international names in their ASCII form, an IPv6
    // address in brackets.
    std::string host;
};

PacAddress pac_address(const Url& url);

}  // namespace harvel::engine
