#pragma once
// The developer's form of a RouteError for logs: the reason's name and its
// fields by name, e.g. Family { label: "eth0", ip: ::1 }.

#include <string>

#include "engine/net/route_error.h"

namespace harvel::engine {

std::string debug_text(const RouteError& error);

}  // namespace harvel::engine
