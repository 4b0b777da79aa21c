// The XSETTINGS manager's settings over an xcb connection of the reader's
// own (see xsettings.h).
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/x11/xsettings.h"

namespace harvel::platform::x11 {
namespace {

// A settings blob larger than this is no manager's.
constexpr std::uint32_t longest_settings_words = (1U << 20) / 4;

struct OwnSettingsConnection {
    std::mutex mutex;
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t settings = XCB_ATOM_NONE;
    bool tried = false;
};

xcb_atom_t interned(xcb_connection_t* connection, const std::string& name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void open_own(OwnSettingsConnection& own) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    own.connection = connection;
    own.selection = interned(connection, "_XSETTINGS_S" + std::to_string(screen));
    own.settings = interned(connection, "_XSETTINGS_SETTINGS");
}

}  // namespace

std::optional<DesktopTextSettings> desktop_xsettings() {
    static OwnSettingsConnection own;
    const std::lock_guard lock(own.mutex);
    if (!own.tried) {
        own.tried = true;
        open_own(own);
    }
    xcb_connection_t* connection = own.connection;
    if (!connection || xcb_connection_has_error(connection) || own.selection == XCB_ATOM_NONE) return std::nullopt;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, own.selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    // The owner's window may be gone by now: the error comes back here.
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, owner->owner, own.settings, own.settings, 0,
                                                longest_settings_words),
                               &error),
        &std::free);
    std::free(error);
    if (!property || property->type != own.settings || property->format != 8) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(property.get()));
    return parse_xsettings(std::string_view(bytes, length));
}

}  // namespace harvel::platform::x11
