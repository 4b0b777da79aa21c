// Making one from errno or from an adapter refusal (network unreachable,
// with the refusal's text), and its text: ours when given, else the system's.

#include "engine/net/socket_error.h"

namespace harvel::engine {

SocketError SocketError::from_errno(int error) {
    return SocketError{.code = std::error_code(error, std::system_category())};
}

SocketError SocketError::refused(AdapterError reason) {
    SocketError error{.code = std::make_error_code(std::errc::network_unreachable),
                      .message = reason.text()};
    error.adapter = std::move(reason);
    return error;
}

std::string SocketError::text() const {
    return message.empty() ? code.message() : message;
}

}  // namespace harvel::engine
