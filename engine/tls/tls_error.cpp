// The library's queued errors drained into the text, each after a colon.

#include "engine/tls/tls_error.h"

#include <openssl/err.h>

#include <array>

namespace harvel::engine {

TlsError openssl_error(std::string_view what) {
    TlsError error{std::string(what)};
    while (const unsigned long code = ERR_get_error()) {
        std::array<char, 256> reason{};
        ERR_error_string_n(code, reason.data(), reason.size());
        error.text += ": ";
        error.text += reason.data();
    }
    return error;
}

}  // namespace harvel::engine
