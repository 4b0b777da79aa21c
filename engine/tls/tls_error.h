#pragma once
// A failure of the TLS library while a client configuration was made.

#include <string>
#include <string_view>

namespace harvel::engine {

struct TlsError {
    std::string text;
    bool operator==(const TlsError&) const = default;
};

// `what` followed by the reasons OpenSSL queued on this thread, which it
// takes off the queue.
TlsError openssl_error(std::string_view what);

}  // namespace harvel::engine
