#include "platform/dbus/portal_request.h"

#include <unistd.h>

#include <atomic>
#include <optional>

namespace harvel::platform::dbus {

namespace {

constexpr const char* request_interface = "org.freedesktop.portal.Request";
constexpr const char* request_prefix = "/org/freedesktop/portal/desktop/request/";

PortalRequestError from_errno(int negative_errno) {
    return PortalRequestError{.absent = false, .message = errno_text(negative_errno)};
}

PortalRequestError from_bus_error(const sd_bus_error& error, int r) {
    return PortalRequestError{.absent = means_absent(error), .message = error_text(error, r)};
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
    std::string handle_path;    // the path the portal answered, when it differs
    std::string portal_sender;  // the unique name that answered the call
    std::optional<std::uint32_t> code;
    Message signal;
};

// Only the portal that took the call may answer it, and only on its
// request's path: another client of the bus cannot forge the choice.
int on_response(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* waiting = static_cast<Waiting*>(userdata);
    if (waiting->code) return 0;
    const char* sender = sd_bus_message_get_sender(message);
    if (sender == nullptr || waiting->portal_sender != sender) return 0;
    const char* path = sd_bus_message_get_path(message);
    if (path == nullptr || (waiting->expected_path != path && waiting->handle_path != path)) return 0;
    std::uint32_t code = 0;
    if (sd_bus_message_read(message, "u", &code) < 0) return 0;
    waiting->code = code;
    waiting->signal.reset(sd_bus_message_ref(message));
    return 0;
}

}  // namespace

std::expected<PortalResponse, PortalRequestError> portal_request(sd_bus* bus, const char* interface,
                                                                 const char* method, const AppendToCall& arguments,
                                                                 const AppendToCall& options) {
    const std::string token = next_token();
    const auto expected = request_path(bus, token);
    if (!expected) return std::unexpected(PortalRequestError{.absent = true, .message = {}});
    Waiting waiting{.expected_path = *expected, .handle_path = {}, .portal_sender = {}, .code = {}, .signal = {}};

    // Subscribed before the call, so an answer that comes at once is not
    // missed. The signal carries the portal's unique name, not its
    // well-known one: the sender is checked against the call's answerer.
    sd_bus_slot* raw_slot = nullptr;
    if (const int r = sd_bus_match_signal(bus, &raw_slot, nullptr, nullptr, request_interface, "Response",
                                          on_response, &waiting);
        r < 0)
        return std::unexpected(from_errno(r));
    const Slot slot(raw_slot);

    sd_bus_message* raw_call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &raw_call, portal_name, portal_path, interface, method);
    if (r < 0) return std::unexpected(from_errno(r));
    const Message call(raw_call);
    if (arguments) r = arguments(call.get());
    if (r >= 0) r = sd_bus_message_open_container(call.get(), 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call.get(), "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0 && options) r = options(call.get());
    if (r >= 0) r = sd_bus_message_close_container(call.get());
    if (r < 0) return std::unexpected(from_errno(r));

    ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    // The call itself only starts the request; the answer comes as a signal.
    r = sd_bus_call(bus, call.get(), 0, &error.error, &raw_reply);
    if (r < 0) {
        if (sd_bus_error_is_set(&error.error)) return std::unexpected(from_bus_error(error.error, r));
        return std::unexpected(from_errno(r));
    }
    const Message reply(raw_reply);
    if (const char* answerer = sd_bus_message_get_sender(reply.get())) waiting.portal_sender = answerer;
    const char* handle = nullptr;
    if (sd_bus_message_read(reply.get(), "o", &handle) >= 0 && handle != nullptr) waiting.handle_path = handle;

    while (!waiting.code) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) return std::unexpected(from_errno(r));
        if (r > 0) continue;
        r = sd_bus_wait(bus, UINT64_MAX);
        if (r < 0) return std::unexpected(from_errno(r));
    }
    return PortalResponse{.code = *waiting.code, .results = std::move(waiting.signal)};
}

}  // namespace harvel::platform::dbus
