#pragma once
// The sd-bus handles every D-Bus caller of this layer shares: owning
// pointers for a connection, a message and a match, an error holder, and
// the two buses. The system bus can be replaced by QRV_SYSTEM_BUS (a D-Bus
// address, read once), so that tests talk to a stand-in and never to the
// computer's own login manager.

#include <systemd/sd-bus.h>

#include <memory>
#include <optional>
#include <string>

namespace harvel::platform::dbus {

// Where the desktop portal answers, for each of its interfaces.
inline constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
inline constexpr const char* portal_path = "/org/freedesktop/portal/desktop";

struct BusDeleter {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SlotDeleter {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct MessageDeleter {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;
using Slot = std::unique_ptr<sd_bus_slot, SlotDeleter>;
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

struct ErrorHolder {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ErrorHolder() = default;
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
    ~ErrorHolder() { sd_bus_error_free(&error); }
};

// A connection of the caller's own (sd-bus connections are not shared
// between threads); nothing when the bus cannot be reached.
Bus open_session_bus();
Bus open_system_bus();

// QRV_SYSTEM_BUS as it was at the first call.
const std::optional<std::string>& system_bus_override();

// The error's own message, else its name, else the errno text of `r`.
std::string error_text(const sd_bus_error& error, int r);
// The system's text for a negative errno an sd-bus call returned.
std::string errno_text(int r);

// Errors that mean no one on the bus answers for a name or an interface.
bool means_absent(const sd_bus_error& error);

}  // namespace harvel::platform::dbus
