/*
 * Opens D-Bus connections and turns sd-bus failures into text or into a yes or no on whether
 * anyone answers. An override address sends open_system_bus through bus_at, and a failure there
 * gives null with no second try at the real system bus. Both openers return a null Bus on failure,
 * dropping the errno, so the result must be tested before use.
 */
#include "platform/dbus/bus.h"

#include <cstdlib>
#include <system_error>
#include <string_view>

namespace harvel::platform::dbus {

namespace {

constexpr std::string_view absent_errors[] = {
    "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
    "org.freedesktop.DBus.Error.UnknownMethod",  "org.freedesktop.DBus.Error.UnknownInterface",
    "org.freedesktop.DBus.Error.UnknownObject",
};

Bus bus_at(const std::string& address) {
    sd_bus* raw = nullptr;
    if (sd_bus_new(&raw) < 0) return nullptr;
    // Owned from here on, so each early return below also releases the half-configured connection.
    Bus bus(raw);
    if (sd_bus_set_address(bus.get(), address.c_str()) < 0) return nullptr;
    // A message bus expects the Hello handshake that this turns on; it must be set before
    // sd_bus_start.
    if (sd_bus_set_bus_client(bus.get(), 1) < 0) return nullptr;
    if (sd_bus_start(bus.get()) < 0) return nullptr;
    return bus;
}

}  // namespace

const std::optional<std::string>& system_bus_override() {
    static const std::optional<std::string> address = [] {
        const char* value = std::getenv("QRV_SYSTEM_BUS");
        return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
    }();
    return address;
}

Bus open_session_bus() {
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0) return nullptr;
    return Bus(raw);
}

Bus open_system_bus() {
    if (const auto& address = system_bus_override()) return bus_at(*address);
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0) return nullptr;
    return Bus(raw);
}

std::string error_text(const sd_bus_error& error, int r) {
    if (error.message != nullptr && *error.message != '\0') return error.message;
    if (error.name != nullptr && *error.name != '\0') return error.name;
    return errno_text(r);
}

std::string errno_text(int r) { return std::error_code(r < 0 ? -r : r, std::system_category()).message(); }

bool means_absent(const sd_bus_error& error) {
    // A string_view must not be built from null; an unset error becomes "", which matches no
    // entry.
    const std::string_view name = error.name ? error.name : "";
    for (const std::string_view absent : absent_errors)
        if (name == absent) return true;
    return false;
}

}  // namespace harvel::platform::dbus
