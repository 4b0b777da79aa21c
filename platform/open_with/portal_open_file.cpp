#include "platform/open_with/portal_open_file.h"

#include <systemd/sd-bus.h>

#include "i18n/tr.h"
#include "platform/dbus/bus.h"
#include "platform/dbus/portal_request.h"

namespace harvel::platform {

namespace {

constexpr const char* open_uri_interface = "org.freedesktop.portal.OpenURI";

PortalError no_portal() { return PortalError{.no_service = true, .message = {}}; }

}  // namespace

std::string PortalError::user_text() const {
    return no_service ? i18n::tr("there is no Open with service on this desktop") : message;
}

std::expected<PortalAnswer, PortalError> portal_open_file(int file) {
    const dbus::Bus bus = dbus::open_session_bus();
    if (!bus) return std::unexpected(no_portal());

    const auto response = dbus::portal_request(
        bus.get(), open_uri_interface, "OpenFile",
        [file](sd_bus_message* call) { return sd_bus_message_append(call, "sh", "", file); },
        [](sd_bus_message* call) { return sd_bus_message_append(call, "{sv}", "ask", "b", 1); });
    if (!response) {
        if (response.error().absent) return std::unexpected(no_portal());
        return std::unexpected(PortalError{.no_service = false, .message = response.error().message});
    }
    if (response->code == dbus::response_success) return PortalAnswer::Opened;
    if (response->code == dbus::response_cancelled) return PortalAnswer::Cancelled;
    return std::unexpected(
        PortalError{.no_service = false, .message = i18n::tr("the desktop portal ended the request")});
}

}  // namespace harvel::platform
