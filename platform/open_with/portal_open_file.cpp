#include "platform/open_with/portal_open_file.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "i18n/tr.h"
#include "platform/dbus/bus.h"

namespace harvel::platform {

namespace {

constexpr const char* open_uri_interface = "org.freedesktop.portal.OpenURI";
constexpr const char* request_interface = "org.freedesktop.portal.Request";
constexpr const char* request_prefix = "/org/freedesktop/portal/desktop/request/";

// The portal's answers in a Request's Response signal.
constexpr std::uint32_t response_success = 0;
constexpr std::uint32_t response_cancelled = 1;

PortalError no_portal() { return PortalError{.no_service = true, .message = {}}; }

PortalError from_errno(int negative_errno) {
    return PortalError{.no_service = false, .message = dbus::errno_text(negative_errno)};
}

PortalError from_bus_error(const sd_bus_error& error) {
    if (dbus::means_absent(error)) return no_portal();
    return PortalError{.no_service = false, .message = dbus::error_text(error, 0)};
}

// The handle_token of one request: unique within this process.
std::string next_token() {
    static std::atomic<std::uint64_t> counter{0};
    return "qrv" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1) + 1);
}

// Where the portal puts the request: the caller's unique name without its
// ":" and with "." as "_", then the token.
std::optional<std::string> request_path(sd_bus* bus, const std::string& token) {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || unique == nullptr) return std::nullopt;
    std::string sender(unique[0] == ':' ? unique + 1 : unique);
    for (char& c : sender)
        if (c == '.') c = '_';
    return request_prefix + sender + "/" + token;
}

struct Waiting {
    std::string expected_path;
    std::string handle_path;  // the path the portal answered, when it differs
    std::string portal_sender;  // the unique name that answered the call
    std::optional<std::uint32_t> response;
};

int on_response(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* waiting = static_cast<Waiting*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (sender == nullptr || waiting->portal_sender != sender) return 0;
    const char* path = sd_bus_message_get_path(message);
    if (path == nullptr || (waiting->expected_path != path && waiting->handle_path != path)) return 0;
    std::uint32_t response = 0;
    if (sd_bus_message_read(message, "u", &response) < 0) return 0;
    waiting->response = response;
    return 0;
}

int append_options(sd_bus_message* call, const std::string& token) {
    int r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "ask", "b", 1);
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0) r = sd_bus_message_close_container(call);
    return r;
}

}  // namespace

std::string PortalError::user_text() const {
    return no_service ? i18n::tr("there is no Open with service on this desktop") : message;
}

std::expected<PortalAnswer, PortalError> portal_open_file(int file) {
    const dbus::Bus bus = dbus::open_session_bus();
    if (!bus) return std::unexpected(no_portal());

    const std::string token = next_token();
    const auto expected = request_path(bus.get(), token);
    if (!expected) return std::unexpected(no_portal());
    Waiting waiting{.expected_path = *expected, .handle_path = {}, .portal_sender = {}, .response = {}};

    // Subscribed before the call, so an answer that comes at once is not
    // missed. The signal carries the portal's unique name, not its
    // well-known one: the sender is checked against the call's answerer.
    sd_bus_slot* raw_slot = nullptr;
    if (const int r = sd_bus_match_signal(bus.get(), &raw_slot, nullptr, nullptr, request_interface, "Response",
                                          on_response, &waiting);
        r < 0)
        return std::unexpected(from_errno(r));
    const dbus::Slot slot(raw_slot);

    sd_bus_message* raw_call = nullptr;
    int r = sd_bus_message_new_method_call(bus.get(), &raw_call, dbus::portal_name, dbus::portal_path, open_uri_interface, "OpenFile");
    if (r < 0) return std::unexpected(from_errno(r));
    const dbus::Message call(raw_call);
    r = sd_bus_message_append(call.get(), "sh", "", file);
    if (r >= 0) r = append_options(call.get(), token);
    if (r < 0) return std::unexpected(from_errno(r));

    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    // The call itself only starts the request; the answer comes as a signal.
    r = sd_bus_call(bus.get(), call.get(), 0, &error.error, &raw_reply);
    if (r < 0) return std::unexpected(sd_bus_error_is_set(&error.error) ? from_bus_error(error.error) : from_errno(r));
    const dbus::Message reply(raw_reply);
    if (const char* answerer = sd_bus_message_get_sender(reply.get())) waiting.portal_sender = answerer;
    const char* handle = nullptr;
    if (sd_bus_message_read(reply.get(), "o", &handle) >= 0 && handle != nullptr) waiting.handle_path = handle;

    while (!waiting.response) {
        r = sd_bus_process(bus.get(), nullptr);
        if (r < 0) return std::unexpected(from_errno(r));
        if (r > 0) continue;
        r = sd_bus_wait(bus.get(), UINT64_MAX);
        if (r < 0) return std::unexpected(from_errno(r));
    }
    if (*waiting.response == response_success) return PortalAnswer::Opened;
    if (*waiting.response == response_cancelled) return PortalAnswer::Cancelled;
    return std::unexpected(
        PortalError{.no_service = false, .message = i18n::tr("the desktop portal ended the request")});
}

}  // namespace harvel::platform
