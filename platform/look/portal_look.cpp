#include "platform/look/portal_look.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace harvel::platform {

namespace {

constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* color_scheme = "color-scheme";
constexpr const char* accent_color = "accent-color";
constexpr const char* contrast_key = "contrast";
// GNOME's own setting, which the GTK portal passes through.
constexpr const char* gnome_a11y = "org.gnome.desktop.a11y.interface";
constexpr const char* gnome_high_contrast = "high-contrast";
constexpr std::uint32_t prefers_dark = 1;
constexpr const char* interface_settings = "org.gnome.desktop.interface";
constexpr const char* icon_theme_key = "icon-theme";
constexpr const char* font_name_key = "font-name";
constexpr const char* text_scale_key = "text-scaling-factor";
constexpr std::uint32_t high_contrast_asked = 1;

// What wait_for_bus_or_nudge answers when the nudge ended the wait.
constexpr int portal_wait_nudged = 2;

int portal_poll_ms(std::chrono::microseconds left) {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Sleeps until `until`, or until `nudge` is readable.
void wait_for_nudge(int nudge, std::chrono::steady_clock::time_point until) {
    if (nudge < 0) {
        std::this_thread::sleep_until(until);
        return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd one{.fd = nudge, .events = POLLIN, .revents = 0};
    ::poll(&one, 1, portal_poll_ms(left));
}

// sd_bus_wait over the bus and `nudge` at once: `portal_wait_nudged` when the nudge
// came, else 1 or 0 as sd_bus_wait, or a negative errno.
int wait_for_bus_or_nudge(sd_bus* bus, int nudge, std::chrono::microseconds left) {
    const int fd = sd_bus_get_fd(bus);
    const int events = sd_bus_get_events(bus);
    if (fd < 0) return fd;
    if (events < 0) return events;
    std::uint64_t bus_deadline = 0;
    if (sd_bus_get_timeout(bus, &bus_deadline) >= 0 && bus_deadline != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                     static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
        const auto bus_left = std::chrono::microseconds(bus_deadline > now_us ? bus_deadline - now_us : 0);
        left = std::min(left, bus_left);
    }
    std::array<pollfd, 2> fds{{{.fd = fd, .events = static_cast<short>(events), .revents = 0},
                               {.fd = nudge, .events = POLLIN, .revents = 0}}};
    const int r = ::poll(fds.data(), fds.size(), portal_poll_ms(left));
    if (r < 0) return errno == EINTR ? 0 : -errno;
    if (fds[1].revents & POLLIN) return portal_wait_nudged;
    return r > 0 ? 1 : 0;
}

// The keys whose change ends a wait.
constexpr std::array<std::array<const char*, 2>, 6> watched_keys{{
    {appearance, color_scheme},
    {appearance, accent_color},
    {appearance, contrast_key},
    {gnome_a11y, gnome_high_contrast},
    {interface_settings, font_name_key},
    {interface_settings, text_scale_key},
}};

// Read answers a variant that, in the portals of this release, holds the
// value in a second variant; both forms are taken. True when inside one.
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

bool holds(sd_bus_message* reply, const char* type_text) {
    const char* contents = nullptr;
    char type = 0;
    if (sd_bus_message_peek_type(reply, &type, &contents) <= 0) return false;
    if (type == SD_BUS_TYPE_STRUCT) return contents != nullptr && std::strcmp(type_text, "(ddd)") == 0 &&
                                           std::strcmp(contents, "ddd") == 0;
    return type_text[0] == type && type_text[1] == 0;
}

std::optional<OpaqueColour> read_accent(sd_bus_message* reply) {
    if (!enter_variants(reply) || !holds(reply, "(ddd)")) return std::nullopt;
    std::array<double, 3> parts{};
    if (sd_bus_message_read(reply, "(ddd)", &parts[0], &parts[1], &parts[2]) <= 0) return std::nullopt;
    std::array<std::uint8_t, 3> bytes{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Out of range is how the portal says the desktop has no accent.
        if (!(parts[i] >= 0.0 && parts[i] <= 1.0)) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(std::lround(parts[i] * 255.0));
    }
    return OpaqueColour{.red = bytes[0], .green = bytes[1], .blue = bytes[2]};
}

std::optional<std::uint32_t> read_number(sd_bus_message* reply) {
    std::uint32_t value = 0;
    if (!enter_variants(reply) || !holds(reply, "u") || sd_bus_message_read(reply, "u", &value) <= 0)
        return std::nullopt;
    return value;
}

std::optional<double> read_real(sd_bus_message* reply) {
    double value = 0;
    if (!enter_variants(reply) || !holds(reply, "d") || sd_bus_message_read(reply, "d", &value) <= 0)
        return std::nullopt;
    return value;
}

std::optional<std::string> read_text(sd_bus_message* reply) {
    const char* text = nullptr;
    if (!enter_variants(reply) || !holds(reply, "s") || sd_bus_message_read(reply, "s", &text) <= 0 ||
        text == nullptr)
        return std::nullopt;
    return std::string(text);
}

std::optional<bool> read_flag(sd_bus_message* reply) {
    int value = 0;
    if (!enter_variants(reply) || !holds(reply, "b") || sd_bus_message_read(reply, "b", &value) <= 0)
        return std::nullopt;
    return value != 0;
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
    for (const auto& [watched_space, watched_key] : watched_keys)
        if (std::strcmp(name_space, watched_space) == 0 && std::strcmp(key, watched_key) == 0)
            static_cast<PortalLook*>(userdata)->changed_ = true;
    return 0;
}

dbus::Message PortalLook::read_setting(const char* name_space, const char* key) {
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    const int r = sd_bus_call_method(bus_.get(), dbus::portal_name, dbus::portal_path, settings_interface, "Read",
                                     &error.error, &raw_reply, "ss", name_space, key);
    dbus::Message reply(raw_reply);
    if (r < 0) return dbus::Message(nullptr);
    return reply;
}

SystemLook PortalLook::read() {
    SystemLook look;
    if (!bus_) return look;
    // A change told while this read runs still ends the next wait.
    changed_ = false;
    if (const auto reply = read_setting(appearance, color_scheme); reply.get())
        if (const auto scheme = read_number(reply.get())) look.apps_dark = *scheme == prefers_dark;
    if (const auto reply = read_setting(appearance, accent_color); reply.get())
        if (const auto accent = read_accent(reply.get())) {
            look.accent.emplace();
            look.accent->fill(*accent);
        }
    std::optional<bool> contrast;
    if (const auto reply = read_setting(appearance, contrast_key); reply.get())
        if (const auto value = read_number(reply.get())) contrast = *value == high_contrast_asked;
    if (!contrast)
        if (const auto reply = read_setting(gnome_a11y, gnome_high_contrast); reply.get()) contrast = read_flag(reply.get());
    look.contrast = contrast.value_or(false);
    if (const auto reply = read_setting(interface_settings, font_name_key); reply.get())
        look.font_name = read_text(reply.get());
    if (const auto reply = read_setting(interface_settings, text_scale_key); reply.get())
        look.text_scale = read_real(reply.get());
    return look;
}

std::optional<std::string> PortalLook::icon_theme() {
    if (!bus_) return std::nullopt;
    const auto reply = read_setting(interface_settings, icon_theme_key);
    if (!reply) return std::nullopt;
    return read_text(reply.get());
}

bool PortalLook::wait_for_change(std::chrono::milliseconds limit, int nudge) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + limit;
    if (!bus_ || !match_) {
        wait_for_nudge(nudge, until);
        return false;
    }
    while (!changed_) {
        const int r = sd_bus_process(bus_.get(), nullptr);
        if (r < 0) {
            wait_for_nudge(nudge, until);
            return false;
        }
        if (r > 0) continue;
        const auto now = clock::now();
        if (now >= until) return false;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - now);
        const int waited = nudge < 0 ? sd_bus_wait(bus_.get(), static_cast<std::uint64_t>(left.count()))
                                     : wait_for_bus_or_nudge(bus_.get(), nudge, left);
        if (waited == portal_wait_nudged) return false;
        if (waited < 0) {
            wait_for_nudge(nudge, until);
            return false;
        }
    }
    return true;
}

}  // namespace harvel::platform
