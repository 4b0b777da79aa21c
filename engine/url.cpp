// Parsing and joining through curl's URL API, non-standard schemes allowed,
// the host kept in lower case and stored without IPv6 brackets.

#include "engine/url.h"

#include <curl/curl.h>

#include "engine/address_characters.h"
#include "engine/naming/unicode_text.h"

#include <algorithm>
#include <memory>

namespace harvel::engine {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || value == nullptr)
        return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Whether an address with a scheme names no host: nothing between "//" and
// the path (user and port aside), or no "//" at all. curl would take the
// path's first word for the host ("http:///x" as host x); file addresses
// have no host by nature and are left to the parse.
bool names_no_host(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view scheme = text.substr(0, colon);
    if (!std::ranges::all_of(scheme, is_scheme_char)) return false;
    if (scheme.size() == 4 && (scheme[0] | 0x20) == 'f' && (scheme[1] | 0x20) == 'i' && (scheme[2] | 0x20) == 'l' &&
        (scheme[3] | 0x20) == 'e') {
        return false;
    }
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) return true;
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.starts_with('[')) authority = authority.substr(0, authority.find(':'));
    return authority.empty();
}

bool is_magnet_link(std::string_view text) {
    constexpr std::string_view prefix = "magnet:?";
    return text.size() >= prefix.size() && equals_ascii_nocase(text.substr(0, prefix.size()), prefix);
}

// Blanks and controls are a caller's mistake here as in any address.
bool is_opaque_text(std::string_view text) {
    return std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

}  // namespace

std::uint16_t default_port(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    if (scheme == "ftp" || scheme == "ftpes") return 21;
    if (scheme == "ftps") return 990;
    return 0;
}

std::expected<Url, std::string> Url::parse(std::string_view text) {
    // curl reads a C string: past a NUL it would parse another address
    // than the one given, and a line break would split a request line.
    if (auto refusal = hidden_character_refusal(text)) return std::unexpected(std::string(*refusal));
    if (is_magnet_link(text)) {
        // The URL Standard reads "magnet:" as a scheme with an opaque query:
        // no authority, so nothing for curl to normalise.
        if (!is_opaque_text(text)) return std::unexpected(std::string("not an absolute address"));
        Url url;
        url.text_ = std::string(text);
        url.scheme_ = "magnet";
        const std::string_view query = text.substr(text.find('?') + 1);
        url.query_ = std::string(query.substr(0, query.find('#')));
        return url;
    }
    UrlHandle handle(curl_url());
    if (!handle) return std::unexpected("out of memory");
    if (names_no_host(text)) return std::unexpected(std::string(no_host_text));
    const std::string owned(text);
    // Non-standard schemes (ftpes) must still parse; spaces are a caller's
    // mistake and are refused rather than silently encoded.
    const auto rc = curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(),
                                 CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) return std::unexpected(std::string(curl_url_strerror(rc)));
    return from_handle(handle.get());
}

std::expected<Url, std::string> Url::join(std::string_view reference) const {
    // An empty reference is the base itself (curl would give its folder).
    if (reference.empty()) return *this;
    UrlHandle handle(curl_url());
    if (!handle) return std::unexpected("out of memory");
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    const std::string owned(reference);
    const auto rc = curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(),
                                 CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) return std::unexpected(std::string(curl_url_strerror(rc)));
    return from_handle(handle.get());
}

std::uint16_t Url::port_or_default() const { return port_ ? *port_ : default_port(scheme_); }

Url Url::without_password() const {
    if (!password_) return *this;
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url Url::without_login() const {
    if (!user_ && !password_) return *this;
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url Url::with_login(std::string_view user, std::string_view password) const {
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    const std::string user_text(user);
    const std::string password_text(password);
    curl_url_set(handle.get(), CURLUPART_USER, user_text.c_str(), CURLU_URLENCODE);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, password_text.c_str(), CURLU_URLENCODE);
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url Url::with_port(std::uint16_t port) const {
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    const std::string port_text = std::to_string(port);
    if (curl_url_set(handle.get(), CURLUPART_PORT, port_text.c_str(), 0) != CURLUE_OK) return *this;
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url Url::without_fragment() const {
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) return *this;
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url Url::with_query(std::string_view query) const {
    UrlHandle handle(curl_url());
    curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME);
    const std::string owned(query);
    if (curl_url_set(handle.get(), CURLUPART_QUERY, owned.empty() ? nullptr : owned.c_str(), 0) != CURLUE_OK)
        return *this;
    auto result = from_handle(handle.get());
    return result ? *result : *this;
}

Url add_query(const Url& url, std::optional<std::string_view> query) {
    if (!query || query->empty()) return url;
    const std::string& existing = url.query().value_or(std::string());
    if (existing.empty()) return url.with_query(*query);
    return url.with_query(existing + "&" + std::string(*query));
}

std::expected<Url, std::string> Url::from_handle(void* opaque) {
    auto* handle = static_cast<CURLU*>(opaque);
    // Host names compare without case; keep them in lower case everywhere.
    if (auto raw = part(handle, CURLUPART_HOST)) {
        std::string lower = *raw;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lower != *raw) curl_url_set(handle, CURLUPART_HOST, lower.c_str(), 0);
    }
    auto text = part(handle, CURLUPART_URL);
    auto scheme = part(handle, CURLUPART_SCHEME);
    auto host = part(handle, CURLUPART_HOST, CURLU_URLDECODE);
    if (!text || !scheme || !host || host->empty())
        return std::unexpected(std::string("not an absolute address"));
    Url url;
    url.text_ = std::move(*text);
    url.scheme_ = std::move(*scheme);
    url.host_ = std::move(*host);
    if (url.host_.size() > 2 && url.host_.front() == '[' && url.host_.back() == ']')
        url.host_ = url.host_.substr(1, url.host_.size() - 2);
    if (auto port = part(handle, CURLUPART_PORT)) {
        const int value = std::stoi(*port);
        if (value < 0 || value > 65535) return std::unexpected(std::string("bad port"));
        url.port_ = static_cast<std::uint16_t>(value);
    }
    url.path_ = part(handle, CURLUPART_PATH).value_or("/");
    url.query_ = part(handle, CURLUPART_QUERY);
    url.user_ = part(handle, CURLUPART_USER);
    url.password_ = part(handle, CURLUPART_PASSWORD);
    return url;
}

}  // namespace harvel::engine
