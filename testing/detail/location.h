#pragma once
// The Location of a planned redirect in whichever form a test asks for:
// relative, a path, absolute, or on the other loopback name.

#include <string>
#include <string_view>

#include "testing/route_options.h"

namespace harvel::testing::detail {

// The Location of one hop from `request_path` to `target` (a path with its
// query, or an absolute URL, which is used as it is). `host` is the
// authority the request was sent to.
std::string location_for(std::string_view request_path, std::string_view target, LocationForm form,
                         std::string_view host);

// Swaps 127.0.0.1 and localhost, keeping the port: both reach the same
// listener yet are different hosts to a client.
std::string other_loopback_host(std::string_view host);

}  // namespace harvel::testing::detail
