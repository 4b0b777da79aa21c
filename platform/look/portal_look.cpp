#include "platform/look/portal_look.h"

#include <cstdint>
#include <cstring>
#include <thread>

namespace harvel::platform {

namespace {

constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* color_scheme = "color-scheme";
constexpr std::uint32_t prefers_dark = 1;
constexpr const char* interface_settings = "org.gnome.desktop.interface";
constexpr const char* icon_theme_key = "icon-theme";

// Into the variants around a value, however many the portal puts there.
bool enter_variants(sd_bus_message* reply) {
    int depth = 0;
    for (;;) {
        char type = 0;
        const char* contents = nullptr;
        if (sd_bus_message_peek_type(reply, &type, &contents) <= 0) return false;
        if (type != SD_BUS_TYPE_VARIANT || contents == nullptr) break;
        if (sd_bus_message_enter_container(reply, SD_BUS_TYPE_VARIANT, contents) < 0) return false;
        ++depth;
    }
    return depth > 0;
}

// Read answers a variant that, in the portals of this release, holds the
// value in a second variant; both forms are taken.
bool read_scheme(sd_bus_message* reply, std::uint32_t& scheme) {
    return enter_variants(reply) && sd_bus_message_read(reply, "u", &scheme) > 0;
}

}  // namespace

PortalLook::PortalLook() : bus_(dbus::open_session_bus()) {
    if (!bus_) return;
    sd_bus_slot* raw = nullptr;
    if (sd_bus_match_signal(bus_.get(), &raw, nullptr, dbus::portal_path, settings_interface, "SettingChanged",
                            on_setting_changed, this) >= 0)
        match_.reset(raw);
}

int PortalLook::on_setting_changed(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* name_space = nullptr;
    const char* key = nullptr;
    if (sd_bus_message_read(message, "ss", &name_space, &key) < 0 || name_space == nullptr || key == nullptr)
        return 0;
    if (std::strcmp(name_space, appearance) == 0 && std::strcmp(key, color_scheme) == 0)
        static_cast<PortalLook*>(userdata)->changed_ = true;
    return 0;
}

SystemLook PortalLook::read() {
    SystemLook look;
    if (!bus_) return look;
    // A change told while this read runs still ends the next wait.
    changed_ = false;
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    const int r = sd_bus_call_method(bus_.get(), dbus::portal_name, dbus::portal_path, settings_interface, "Read", &error.error,
                                     &raw_reply, "ss", appearance, color_scheme);
    const dbus::Message reply(raw_reply);
    std::uint32_t scheme = 0;
    if (r >= 0 && read_scheme(reply.get(), scheme)) look.apps_dark = scheme == prefers_dark;
    return look;
}

std::optional<std::string> PortalLook::icon_theme() {
    if (!bus_) return std::nullopt;
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    const int r = sd_bus_call_method(bus_.get(), dbus::portal_name, dbus::portal_path, settings_interface, "Read",
                                     &error.error, &raw_reply, "ss", interface_settings, icon_theme_key);
    const dbus::Message reply(raw_reply);
    const char* name = nullptr;
    if (r < 0 || !enter_variants(reply.get()) || sd_bus_message_read(reply.get(), "s", &name) <= 0 || name == nullptr)
        return std::nullopt;
    return std::string(name);
}

bool PortalLook::wait_for_change(std::chrono::milliseconds limit) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + limit;
    if (!bus_ || !match_) {
        std::this_thread::sleep_for(limit);
        return false;
    }
    while (!changed_) {
        const int r = sd_bus_process(bus_.get(), nullptr);
        if (r < 0) {
            std::this_thread::sleep_until(until);
            return false;
        }
        if (r > 0) continue;
        const auto now = clock::now();
        if (now >= until) return false;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - now);
        if (sd_bus_wait(bus_.get(), static_cast<std::uint64_t>(left.count())) < 0) {
            std::this_thread::sleep_until(until);
            return false;
        }
    }
    return true;
}

}  // namespace harvel::platform
