// The host in the ASCII form curl connects to (punycode, no brackets), and
// the "host:port:addresses" line that pins it.

#include "engine/http/resolve_pin.h"

#include <curl/curl.h>

namespace harvel::engine {

// Lets curl's own URL parser produce the host, so that a pinned name matches the one curl looks
// up, and falls back to url.host() when any step of that fails.
std::string ascii_host(const Url& url) {
    CURLU* handle = curl_url();
    std::string host = url.host();
    if (handle == nullptr) return host;
    char* text = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, url.text().c_str(), CURLU_NON_SUPPORT_SCHEME) ==
            CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &text, CURLU_PUNYCODE) == CURLUE_OK) {
        host = text;
        // For "[::1]", five characters, this keeps the three between the brackets, "::1".
        if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
        // curl allocated text, so it is freed here, after host has copied it.
        curl_free(text);
    }
    curl_url_cleanup(handle);
    return host;
}

std::string resolve_pin(std::string_view host, std::uint16_t port,
                        std::span<const asio::ip::address> addresses) {
    std::string pin = std::string(host) + ":" + std::to_string(port) + ":";
    bool first = true;
    for (const asio::ip::address& address : addresses) {
        if (!first) pin += ',';
        first = false;
        pin += address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    }
    return pin;
}

}  // namespace harvel::engine
