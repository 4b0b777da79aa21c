#pragma once
// An absolute URL, parsed once. The text is curl's normalised form; the
// parts are kept beside it so callers never parse again.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/control_characters.h"

namespace harvel::engine {

// A user name and password that belong to an address but are never stored
// with it (the resume sidecar keeps addresses without passwords).
struct Login {
    std::string user;
    std::string password;
};

class Url {
public:
    // Parses an absolute URL ("scheme://host/..."), or a magnet link
    // ("magnet:?..."), which keeps its exact text and its query and has an
    // empty host; the error is a short
    // reason such as "not an absolute address" or `no_host_text`. An
    // address whose host is empty or left out ("http:///x", "http:/x") is
    // refused, never read with a host guessed from its path.
    static std::expected<Url, std::string> parse(std::string_view text);
    // Resolves `reference` (absolute, or relative to this address).
    std::expected<Url, std::string> join(std::string_view reference) const;

    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; }  // lower case
    const std::string& host() const { return host_; }      // IPv6 without brackets
    std::optional<std::uint16_t> port() const { return port_; }
    // The explicit port, else the scheme's default (0 when it has none).
    std::uint16_t port_or_default() const;
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& user() const { return user_; }
    const std::optional<std::string>& password() const { return password_; }

    // The same address with the userinfo password removed (the user name
    // stays), for anything that is stored or shown.
    Url without_password() const;
    // The same address without user name and password, for anything that
    // goes to another host than the address's own.
    Url without_login() const;
    // The same address with this user name and password.
    Url with_login(std::string_view user, std::string_view password) const;
    // The same address with this port; unchanged when the URL API refuses it.
    Url with_port(std::uint16_t port) const;
    // The same address without its "#..." part.
    Url without_fragment() const;
    // The same address with this query ("" clears it); unchanged when the
    // URL API refuses it.
    Url with_query(std::string_view query) const;

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    // Reads the parts of a curl URL handle (CURLU*).
    static std::expected<Url, std::string> from_handle(void* handle);

    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<std::uint16_t> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
};

// `url` with `query` appended to its query, after "&" when it already has
// a non-empty one; unchanged for an absent or empty `query`.
Url add_query(const Url& url, std::optional<std::string_view> query);

inline constexpr std::string_view no_host_text = "the address has no host";
inline constexpr std::string_view control_character_text = "the address holds a control character";
using i18n::has_control_character;
inline constexpr std::string_view name_control_character_text = "the name holds a control character";

// The default port of a scheme (http 80, https 443, ftp and ftpes 21,
// ftps 990), 0 for others.
std::uint16_t default_port(std::string_view scheme);

}  // namespace harvel::engine
