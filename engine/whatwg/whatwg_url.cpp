// The basic URL parser without a base, state by state as the URL Standard
// writes it, reduced to what an absolute address needs: scheme, authority
// (credentials, host, port), a path of segments or an opaque one, query,
// fragment.

#include "engine/whatwg/whatwg_url.h"

#include <array>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/detail/percent_sets.h"
#include "engine/whatwg/whatwg_host.h"

namespace harvel::engine {
namespace {

using namespace std::string_view_literals;
using whatwg::percent_encode_into;

// Names are in lower case and compared exactly, so a scheme must be lowered before it is looked
// up.
struct SpecialScheme {
    std::string_view name;
    std::uint16_t port;
};
constexpr std::array special_schemes{SpecialScheme{"ftp"sv, 21}, SpecialScheme{"http"sv, 80},
                                     SpecialScheme{"https"sv, 443}, SpecialScheme{"ws"sv, 80},
                                     SpecialScheme{"wss"sv, 443}};

// Being in the table is also what makes a scheme special, so a new entry changes how slashes,
// hosts and queries of that scheme are parsed, not just its port.
std::optional<std::uint16_t> default_port_of(std::string_view scheme) {
    for (const SpecialScheme& special : special_schemes)
        if (special.name == scheme) return special.port;
    return std::nullopt;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_scheme_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }

// Leading and trailing C0 controls and spaces go, and every tab and line
// break inside.
std::string cleaned(std::string_view raw) {
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
    std::string input;
    input.reserve(raw.size());
    for (char c : raw)
        if (c != '\t' && c != '\n' && c != '\r') input += c;
    return input;
}

// Escaped dots count too. Percent-encoding leaves "%" alone, so "%2e" arrives here as it was
// typed.
bool is_single_dot(std::string_view segment) { return segment == "." || equals_ascii_nocase(segment, "%2e"); }

bool is_double_dot(std::string_view segment) {
    return segment == ".." || equals_ascii_nocase(segment, ".%2e") || equals_ascii_nocase(segment, "%2e.") ||
           equals_ascii_nocase(segment, "%2e%2e");
}

// Walks the input once from left to right. at_ marks the next unread character; each reading
// method starts there and leaves it at the character that stopped it, so the calls in run() must
// keep their order. A failure drops the half-filled url_.
class Parser {
public:
    explicit Parser(std::string input) : input_(std::move(input)) {}

    std::optional<WhatwgUrl> run() {
        if (input_.empty() || !is_alpha(input_[0])) return std::nullopt;
        std::size_t end = 1;
        while (end < input_.size() && is_scheme_char(input_[end])) ++end;
        if (end >= input_.size() || input_[end] != ':') return std::nullopt;
        url_.scheme = ascii_lower(std::string_view(input_).substr(0, end));
        // File addresses have their own host and path rules, which this parser does not implement,
        // so they are refused outright.
        if (url_.scheme == "file") return std::nullopt;
        special_ = is_special_scheme(url_.scheme);
        at_ = end + 1;
        if (special_) {
            while (at_ < input_.size() && is_slash(input_[at_])) ++at_;
            if (!authority()) return std::nullopt;
            if (at_ < input_.size() && is_slash(input_[at_])) ++at_;
            path();
        } else if (rest().starts_with("//")) {
            at_ += 2;
            if (!authority()) return std::nullopt;
            if (at_ < input_.size() && input_[at_] == '/') {
                ++at_;
                path();
            } else if (at_ < input_.size()) {
                query_and_fragment();
            }
        } else if (rest().starts_with('/')) {
            ++at_;
            path();
        } else {
            opaque_path();
        }
        // The result is moved out of the member, so a Parser can run only once.
        return std::move(url_);
    }

private:
    std::string_view rest() const { return std::string_view(input_).substr(at_); }
    bool is_slash(char c) const { return c == '/' || (special_ && c == '\\'); }
    bool ends_authority(char c) const { return c == '/' || c == '?' || c == '#' || (special_ && c == '\\'); }
    bool ends_segment(char c) const { return is_slash(c) || c == '?' || c == '#'; }

    bool authority() {
        std::size_t end = at_;
        while (end < input_.size() && !ends_authority(input_[end])) ++end;
        std::string_view authority = std::string_view(input_).substr(at_, end - at_);
        at_ = end;
        if (const std::size_t at_sign = authority.rfind('@'); at_sign != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at_sign);
            // The first colon splits name from password, so "u:p:q" gives the password "p%3Aq".
            // With no colon, substr takes the whole text as the name.
            const std::size_t colon = userinfo.find(':');
            percent_encode_into(url_.username, userinfo.substr(0, colon), whatwg::userinfo_set);
            if (colon != std::string_view::npos)
                percent_encode_into(url_.password, userinfo.substr(colon + 1), whatwg::userinfo_set);
            authority.remove_prefix(at_sign + 1);
            if (authority.empty()) return false;
        }
        return host_and_port(authority);
    }

    bool host_and_port(std::string_view text) {
        // Colons inside brackets belong to an IPv6 address; in "[::1]:8080" only the one after "]"
        // starts the port.
        bool inside_brackets = false;
        std::size_t colon = std::string_view::npos;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '[') inside_brackets = true;
            if (text[i] == ']') inside_brackets = false;
            if (text[i] == ':' && !inside_brackets) {
                colon = i;
                break;
            }
        }
        const std::string_view host_text = text.substr(0, colon);
        if (host_text.empty() && (special_ || colon != std::string_view::npos)) return false;
        url_.host = whatwg::parse_host(host_text, special_);
        if (!url_.host) return false;
        if (colon == std::string_view::npos) return true;
        return port(text.substr(colon + 1));
    }

    bool port(std::string_view digits) {
        std::uint32_t value = 0;
        for (char c : digits) {
            if (!is_digit(c)) return false;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            // Tested after each digit, so the value never exceeds 655359 and cannot overflow,
            // however long the run. Leading zeros are harmless.
            if (value > 65535) return false;
        }
        if (digits.empty() || default_port_of(url_.scheme) == value) return true;
        url_.port = static_cast<std::uint16_t>(value);
        return true;
    }

    // Collects one segment at a time and settles it at a slash or at the end of the path.
    // "/a/../b" pushes "a", drops it at "..", then pushes "b".
    void path() {
        std::string segment;
        for (;;) {
            const bool at_end = at_ >= input_.size();
            // The NUL is only a filler for the end of the input. at_end is tested before it, so a
            // real NUL byte is still encoded as segment text.
            const char c = at_end ? '\0' : input_[at_];
            if (at_end || ends_segment(c)) {
                const bool slash = !at_end && is_slash(c);
                if (is_double_dot(segment)) {
                    // A ".." at the root has nothing to remove and is ignored.
                    if (!url_.path.empty()) url_.path.pop_back();
                    // A dot segment at the very end leaves an empty segment to keep the closing
                    // slash: "/a/b/.." becomes "/a/", not "/a".
                    if (!slash) url_.path.emplace_back();
                } else if (is_single_dot(segment)) {
                    if (!slash) url_.path.emplace_back();
                } else {
                    url_.path.push_back(std::move(segment));
                }
                // The segment may have been moved from, which leaves its content unspecified, so
                // it is cleared before reuse.
                segment.clear();
                if (!slash) break;
                ++at_;
                continue;
            }
            const std::size_t start = at_;
            while (at_ < input_.size() && !ends_segment(input_[at_])) ++at_;
            percent_encode_into(segment, std::string_view(input_).substr(start, at_ - start), whatwg::path_set);
        }
        query_and_fragment();
    }

    // The text after the scheme is kept as a single segment, with slashes and dots given no
    // meaning, as in "mailto:a@b". href_without_fragment relies on that one segment being there.
    void opaque_path() {
        url_.opaque_path = true;
        const std::size_t start = at_;
        while (at_ < input_.size() && input_[at_] != '?' && input_[at_] != '#') ++at_;
        url_.path.emplace_back();
        percent_encode_into(url_.path.back(), std::string_view(input_).substr(start, at_ - start),
                            whatwg::c0_control_set);
        query_and_fragment();
    }

    void query_and_fragment() {
        if (at_ < input_.size() && input_[at_] == '?') {
            const std::size_t start = ++at_;
            while (at_ < input_.size() && input_[at_] != '#') ++at_;
            url_.query.emplace();
            percent_encode_into(*url_.query, std::string_view(input_).substr(start, at_ - start),
                                special_ ? whatwg::special_query_set : whatwg::query_set);
        }
        if (at_ < input_.size() && input_[at_] == '#') {
            url_.fragment.emplace();
            // Takes all that is left, so a further "#" is part of the fragment and stays
            // unescaped.
            percent_encode_into(*url_.fragment, std::string_view(input_).substr(at_ + 1), whatwg::fragment_set);
            at_ = input_.size();
        }
    }

    std::string input_;
    std::size_t at_ = 0;
    bool special_ = false;
    WhatwgUrl url_;
};

}  // namespace

bool is_special_scheme(std::string_view scheme) { return default_port_of(scheme).has_value(); }

std::optional<WhatwgUrl> parse_whatwg_url(std::string_view input) { return Parser(cleaned(input)).run(); }

namespace {

// The scheme a reference starts with, when it has one.
std::optional<std::string> scheme_of(std::string_view input) {
    // The same scheme test as in Parser::run, so a reference counted as absolute here also gets
    // past that step there.
    if (input.empty() || !is_alpha(input[0])) return std::nullopt;
    std::size_t end = 1;
    while (end < input.size() && is_scheme_char(input[end])) ++end;
    if (end >= input.size() || input[end] != ':') return std::nullopt;
    return ascii_lower(input.substr(0, end));
}

// The base up to its path (scheme and authority), serialised.
std::string origin_part(const WhatwgUrl& base) {
    WhatwgUrl bare = base;
    bare.path.clear();
    // Must be cleared along with the path, since an opaque address is serialised from its first
    // segment and there is none left.
    bare.opaque_path = false;
    bare.query.reset();
    bare.fragment.reset();
    return bare.href_without_fragment();
}

}  // namespace

// The reference is joined to the base's serialised parts and the whole read
// again by the absolute parser, which removes the dot segments; the base's
// parts are already in their parsed form, so reading them again keeps them.
std::optional<WhatwgUrl> parse_whatwg_url(std::string_view raw, const WhatwgUrl& base) {
    // Cleaned before the tests below, so that leading blanks or line breaks cannot hide a scheme,
    // slash or "#" from them.
    std::string input = cleaned(raw);
    const bool special = is_special_scheme(base.scheme);
    if (const auto scheme = scheme_of(input)) {
        const std::string_view after = std::string_view(input).substr(scheme->size() + 1);
        // "http:foo" under an http base is a relative path, as in a browser.
        const bool relative = special && *scheme == base.scheme &&
                              !(after.starts_with('/') || after.starts_with('\\'));
        // A different scheme is always absolute: "https:foo" under an http base is the host foo,
        // not a path.
        if (!relative) return parse_whatwg_url(input);
        input.erase(0, scheme->size() + 1);
    }
    const auto is_slash = [special](char c) { return c == '/' || (special && c == '\\'); };
    // An opaque path has no segments to resolve against, so only a fragment can be put on such a
    // base.
    if (base.opaque_path) {
        if (!input.starts_with('#')) return std::nullopt;
        return parse_whatwg_url(base.href_without_fragment() + input);
    }
    // Two slashes bring their own authority, and only the scheme comes from the base. This must be
    // tested before the single slash, which would match as well.
    if (input.size() >= 2 && is_slash(input[0]) && is_slash(input[1])) return parse_whatwg_url(base.scheme + ":" + input);
    if (!input.empty() && is_slash(input[0])) return parse_whatwg_url(origin_part(base) + input);
    // An empty reference means the base itself, query included, without its fragment.
    if (input.empty()) return parse_whatwg_url(base.href_without_fragment());
    if (input.starts_with('#')) return parse_whatwg_url(base.href_without_fragment() + input);
    std::string joined = origin_part(base);
    // The whole path stays and only the query is replaced, unlike a path reference, which also
    // replaces the last segment.
    if (input.starts_with('?')) {
        for (const std::string& segment : base.path) joined += "/" + segment;
        return parse_whatwg_url(joined + input);
    }
    // Leaves out the base's last segment. Base "/a/b/c" with "../d" joins to "/a/b/../d", which
    // the parser reduces to "/a/d". Written as i + 1 because size() - 1 would wrap around on an
    // empty path.
    for (std::size_t i = 0; i + 1 < base.path.size(); ++i) joined += "/" + base.path[i];
    return parse_whatwg_url(joined + "/" + input);
}

std::string WhatwgUrl::href_without_fragment() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        // A password without a name still needs the "@", and gives ":pw@".
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += *host;
        if (port) out += ":" + std::to_string(*port);
    }
    if (opaque_path) {
        out += path.front();
    } else {
        if (!host && path.size() > 1 && path.front().empty()) out += "/.";
        for (const std::string& segment : path) out += "/" + segment;
    }
    // Tests presence, not length, so an empty query keeps its "?". href() treats an empty fragment
    // the same way.
    if (query) out += "?" + *query;
    return out;
}

std::string WhatwgUrl::href() const {
    std::string out = href_without_fragment();
    if (fragment) out += "#" + *fragment;
    return out;
}

}  // namespace harvel::engine
