// Every matcher works on bytes after folding ASCII case, so a host written
// in another script is compared as it was sent.

#include "ipc/capture/capture_match.h"

#include <limits>
#include <vector>

#include "i18n/text_pieces.h"
#include "ipc/file_type_lists.h"

namespace harvel::ipc {

namespace {

constexpr std::string_view scheme_mark = "://";
constexpr std::string_view any_below = "*.";
constexpr std::string_view torrent_suffix = ".torrent";
constexpr std::string_view torrent_type = "application/x-bittorrent";
constexpr std::uint64_t kilobyte = 1024;

// Gives a view into the argument, so the caller's text must outlive it. Text without "://" comes
// back whole.
std::string_view after_scheme(std::string_view address) {
    const auto mark = address.find(scheme_mark);
    return mark == std::string_view::npos ? address : address.substr(mark + scheme_mark.size());
}

// "example.com." with its root dot names the same host as "example.com", so both must compare
// equal.
std::string_view without_trailing_dots(std::string_view text) {
    while (text.ends_with('.')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string host_of(std::string_view address) {
    std::string_view rest = after_scheme(address);
    // The path goes first, because an "@" or ":" in it would mislead the searches below.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto user = rest.rfind('@'); user != std::string_view::npos) rest.remove_prefix(user + 1);
    // An IPv6 host holds colons of its own, so brackets are handled before the port: "[::1]:80"
    // gives "::1".
    if (rest.starts_with('[')) {
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find(']'));
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    return i18n::ascii_lower(without_trailing_dots(rest));
}

// The first piece is tied to the start, the last to the end, and those between are found left to
// right. For "a*b*c" on "axxbyc", "a" leaves "xxbyc", "b" leaves "yc", which ends in "c". The
// earliest find is enough, since it leaves the most text for later pieces. Matched bytes are
// removed, so pieces cannot overlap: "ab*b" does not match "ab".
bool glob_matches(std::string_view pattern, std::string_view text) {
    if (pattern.find('*') == std::string_view::npos) return pattern == text;
    const std::vector<std::string_view> pieces = i18n::split_at(pattern, "*");
    if (!text.starts_with(pieces.front())) return false;
    std::string_view rest = text.substr(pieces.front().size());
    for (std::size_t at = 1; at + 1 < pieces.size(); ++at) {
        const auto found = rest.find(pieces[at]);
        if (found == std::string_view::npos) return false;
        rest.remove_prefix(found + pieces[at].size());
    }
    return rest.ends_with(pieces.back());
}

// `host` must already be in lower case, as `host_of` returns it; only the pattern is folded here.
bool capture_site_matches(std::string_view host, std::string_view pattern) {
    const std::string lowered = i18n::ascii_lower(i18n::trim_unicode_space(pattern));
    std::string_view site = after_scheme(lowered);
    site = without_trailing_dots(site.substr(0, site.find('/')));
    // An empty pattern would otherwise equal an empty host.
    if (site.empty()) return false;
    // "*.example.com" is first tried as "example.com" for the bare name, then whole for
    // "a.example.com". The dot keeps "badexample.com" out.
    if (site.starts_with(any_below) && glob_matches(site.substr(any_below.size()), host)) return true;
    return glob_matches(site, host);
}

bool site_list_matches(std::string_view list, std::string_view host) {
    for (std::string_view word : i18n::unicode_words(list)) {
        if (capture_site_matches(host, word)) return true;
        // "example.com" is tried again as "*.example.com"; a word that starts with "*" already
        // says how far it reaches.
        if (!word.starts_with('*') && capture_site_matches(host, std::string(any_below) + std::string(word))) {
            return true;
        }
    }
    return false;
}

bool address_matches(std::string_view pattern, std::string_view address) {
    const std::string wanted = i18n::ascii_lower(i18n::trim_unicode_space(pattern));
    if (wanted.empty()) return false;
    const std::string lowered = i18n::ascii_lower(address);
    if (wanted.find(scheme_mark) != std::string::npos) return glob_matches(wanted, lowered);
    return glob_matches(wanted, after_scheme(lowered));
}

bool type_matches(std::string_view list, std::string_view file_name) { return type_in_list(list, file_name); }

bool is_torrent(std::string_view address, std::string_view file_name, std::optional<std::string_view> content_type) {
    if (i18n::ascii_lower(file_name).ends_with(torrent_suffix)) return true;
    std::string_view path = after_scheme(address);
    path = path.substr(0, path.find_first_of("?#"));
    const auto slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (i18n::ascii_lower(path).ends_with(torrent_suffix)) return true;
    if (!content_type) return false;
    // Parameters after ";" are cut off, so "application/x-bittorrent; a=b" still counts.
    const std::string_view essence = i18n::trim_unicode_space(content_type->substr(0, content_type->find(';')));
    return i18n::equals_ignoring_ascii_case(essence, torrent_type);
}

bool is_small(const CaptureRules& rules, std::optional<std::uint64_t> size) {
    // An unknown or zero size is never small, and a limit of 0 turns the rule off.
    if (!size || *size == 0 || rules.capture_min_kb == 0) return false;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // The limit is capped instead of multiplied when the product would wrap round to a low number.
    // With 5 KB the least size is 5120: 5119 bytes are small, 5120 are not.
    const std::uint64_t least = rules.capture_min_kb > largest / kilobyte ? largest : rules.capture_min_kb * kilobyte;
    return *size < least;
}

}  // namespace harvel::ipc
