#pragma once
// One request to the desktop portal and its answer: the portal's methods
// that ask the user something return a Request object at once and give the
// answer later in that object's Response signal. Shared by every caller of
// such a method ("Open with", the file chooser). The wait has no time
// limit, as a system dialog's has none: call it from a thread of its own,
// with a bus connection of that thread's own.

#include <systemd/sd-bus.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <string>

#include "platform/dbus/bus.h"

namespace harvel::platform::dbus {

// The portal's answer codes in a Response signal.
inline constexpr std::uint32_t response_success = 0;
inline constexpr std::uint32_t response_cancelled = 1;  // the user said no
inline constexpr std::uint32_t response_ended = 2;      // ended some other way

struct PortalRequestError {
    bool absent = false;  // nothing on the bus answers for the portal or this interface
    std::string message;  // the bus's own words
};

struct PortalResponse {
    std::uint32_t code = response_ended;
    // The signal, read up to its results (an a{sv} comes next).
    Message results;
};

// What the caller adds to the call: the method's leading arguments, and
// the entries of its options (the helper adds "handle_token" itself).
using AppendToCall = std::function<int(sd_bus_message*)>;

std::expected<PortalResponse, PortalRequestError> portal_request(sd_bus* bus, const char* interface,
                                                                 const char* method, const AppendToCall& arguments,
                                                                 const AppendToCall& options);

}  // namespace harvel::platform::dbus
