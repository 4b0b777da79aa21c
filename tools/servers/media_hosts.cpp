/*
 * Picks media server names out of hosts and error messages, works out sibling hosts, and makes a
 * short label for a format. servers_in_error_text cuts the text into host-like tokens and keeps
 * those that pass is_media_server_host, while media_server_alternates takes one host apart and
 * hands the pieces to cdn_host_variants. The functions share no state, and input that does not fit
 * gives an empty result or a plainer label.
 */
#include "tools/servers/media_hosts.h"

#include <array>

#include "tools/query_pairs.h"

namespace harvel::tools {
namespace {

// yt-dlp's words for a server it could not reach.
constexpr std::array<std::string_view, 6> unreachable_phrases{
    "Failed to resolve", "getaddrinfo", "Unable to connect", "timed out", "Connection refused", "Max retries"};

bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool is_media_server_host(std::string_view host, std::string_view suffix) {
    return host.ends_with(suffix) && host.find("---") != std::string_view::npos;
}

std::vector<std::string> media_server_alternates(std::string_view host, const engine::Url& address) {
    const std::size_t dashes = host.find("---");
    if (dashes == std::string_view::npos) return {};
    // The label runs from after the dashes to the next dot: rr4---sn-abc.example.com is passed on
    // as rr4, sn-abc and example.com. Searching from dashes + 3 keeps a dot in the prefix from
    // being taken for the label's end.
    const std::size_t dot = host.find('.', dashes + 3);
    if (dot == std::string_view::npos) return {};
    const auto mn = query_value(address, "mn");
    if (!mn) return {};
    return cdn_host_variants(host.substr(0, dashes), host.substr(dashes + 3, dot - dashes - 3), host.substr(dot + 1),
                             *mn);
}

std::set<std::string> servers_in_error_text(std::string_view text, std::string_view suffix) {
    std::set<std::string> hosts;
    bool named = false;
    for (std::string_view phrase : unreachable_phrases) named = named || text.find(phrase) != std::string_view::npos;
    if (!named) return hosts;
    for (std::size_t at = 0; at < text.size();) {
        if (!is_host_character(text[at])) {
            ++at;
            continue;
        }
        // Takes the longest run of host characters, so in host='rr1---sn-a.example.com', port=443
        // the quotes bound the token. The run holds at least one character, so the scan moves on.
        std::size_t end = at;
        while (end < text.size() && is_host_character(text[end])) ++end;
        const std::string_view token = text.substr(at, end - at);
        if (is_media_server_host(token, suffix)) hosts.emplace(token);
        at = end;
    }
    return hosts;
}

std::string format_label(const nlohmann::json& format) {
    const auto id_member = format.is_object() ? format.find("format_id") : format.end();
    const std::string id = format.is_object() && id_member != format.end() && id_member->is_string()
                               ? id_member->get<std::string>()
                               : std::string("?");
    if (!format.is_object()) return id;
    // Only a height stored as a whole number counts: 720.0 written as a float does not.
    if (const auto height = format.find("height");
        height != format.end() && height->is_number_integer() && *height >= 0) {
        return id + " (" + std::to_string(height->get<std::uint64_t>()) + "p)";
    }
    // Reached without a usable height, a negative one included; a format with a video codec then
    // gets its bare id.
    if (const auto vcodec = format.find("vcodec"); vcodec != format.end() && vcodec->is_string() && *vcodec == "none") {
        return id + " (audio)";
    }
    return id;
}

}  // namespace harvel::tools
