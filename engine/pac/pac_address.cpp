// The address as curl writes it, names in punycode where curl can convert
// them, and an https address cut to its origin, as browsers tell scripts.

#include "engine/pac/pac_address.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace harvel::engine {
namespace {

struct DropHandle {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string owned(text);
    curl_free(text);
    return owned;
}

// International names in their ASCII form where curl can convert them; it
// refuses some (7.88 fails every conversion of an already parsed name), and
// then the name stays as the address has it.
std::optional<std::string> ascii_part(CURLU* handle, CURLUPart which) {
    if (auto ascii = part(handle, which, CURLU_PUNYCODE)) return ascii;
    return part(handle, which, 0);
}

}  // namespace

PacAddress pac_address(const Url& url) {
    PacAddress address{.url = url.text(), .host = url.host()};
    if (address.host.find(':') != std::string::npos) address.host = "[" + address.host + "]";
    const std::unique_ptr<CURLU, DropHandle> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.text().c_str(),
                                CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return address;
    }
    if (url.scheme() == "https") {
        curl_url_set(handle.get(), CURLUPART_PATH, "/", 0);
        curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
        curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
    }
    if (auto host = ascii_part(handle.get(), CURLUPART_HOST)) address.host = std::move(*host);
    if (auto text = ascii_part(handle.get(), CURLUPART_URL)) address.url = std::move(*text);
    return address;
}

}  // namespace harvel::engine
