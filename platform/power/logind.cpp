#include "platform/power/logind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "i18n/tr.h"
#include "platform/dbus/bus.h"

namespace harvel::platform {

namespace {

constexpr const char* login_name = "org.freedesktop.login1";
constexpr const char* login_path = "/org/freedesktop/login1";
constexpr const char* manager_interface = "org.freedesktop.login1.Manager";
constexpr const char* inhibitor_owner = "Harvel";

const char* method_of(TurnOff action) {
    switch (action) {
        case TurnOff::power_off: return "PowerOff";
        case TurnOff::hibernate: return "Hibernate";
        case TurnOff::suspend: return "Suspend";
    }
    return "PowerOff";
}

std::string no_bus() { return i18n::tr("the system bus cannot be reached"); }

}  // namespace

std::expected<void, std::string> logind_turn_off(TurnOff action) {
    const dbus::Bus bus = dbus::open_system_bus();
    if (!bus) return std::unexpected(no_bus());
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    const int interactive = 0;
    const int r = sd_bus_call_method(bus.get(), login_name, login_path, manager_interface, method_of(action),
                                     &error.error, &raw_reply, "b", interactive);
    const dbus::Message reply(raw_reply);
    if (r < 0) return std::unexpected(dbus::error_text(error.error, r));
    return {};
}

std::expected<Inhibitor, std::string> Inhibitor::take(std::string_view what, std::string_view why,
                                                     std::string_view mode) {
    const dbus::Bus bus = dbus::open_system_bus();
    if (!bus) return std::unexpected(no_bus());
    const std::string kinds(what);
    const std::string reason(why);
    const std::string how(mode);
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    int r = sd_bus_call_method(bus.get(), login_name, login_path, manager_interface, "Inhibit", &error.error,
                               &raw_reply, "ssss", kinds.c_str(), inhibitor_owner, reason.c_str(), how.c_str());
    const dbus::Message reply(raw_reply);
    if (r < 0) return std::unexpected(dbus::error_text(error.error, r));
    int received = -1;
    r = sd_bus_message_read(reply.get(), "h", &received);
    if (r < 0) return std::unexpected(dbus::errno_text(r));
    // The descriptor belongs to the message: the inhibitor keeps its own.
    const int kept = ::fcntl(received, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) return std::unexpected(dbus::errno_text(-errno));
    return Inhibitor(kept);
}

Inhibitor::Inhibitor(Inhibitor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

Inhibitor& Inhibitor::operator=(Inhibitor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

Inhibitor::~Inhibitor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace harvel::platform
