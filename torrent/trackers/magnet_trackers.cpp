/*
 * Reads and edits the query of a magnet link as text. filter_magnet_trackers walks the raw pairs
 * and decodes copies only to judge them, so what it keeps comes out byte for byte. magnet_trackers
 * and magnet_peers share values_named, which returns decoded values, and with_magnet_peers uses
 * them to see which peers the link already has.
 */
#include "torrent/trackers/magnet_trackers.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "engine/whatwg/form_urlencode.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {
namespace {

std::string decoded(std::string_view part) { return engine::utf8_lossy(engine::form_urldecode_part(part)); }

bool is_tracker_name(std::string_view name) { return name.size() == 2 && engine::equals_ascii_nocase(name, "tr"); }

bool is_peer_name(std::string_view name) { return name.size() == 4 && engine::equals_ascii_nocase(name, "x.pe"); }

// The decoded, trimmed values of the parameters `named` picks, in order,
// without empty ones or repeats.
std::vector<std::string> values_named(std::string_view link, bool (*named)(std::string_view)) {
    const std::size_t question = link.find('?');
    if (question == std::string_view::npos) return {};
    std::vector<std::string> values;
    for (const auto& [name, value] : engine::form_urldecode(link.substr(question + 1))) {
        if (!named(engine::utf8_lossy(name))) continue;
        std::string text(engine::trim_white_space(engine::utf8_lossy(value)));
        if (!text.empty() && std::ranges::find(values, text) == values.end()) values.push_back(std::move(text));
    }
    return values;
}

}  // namespace

std::string filter_magnet_trackers(std::string_view link, bool refuse_udp, const HostNames& refused) {
    const std::size_t question = link.find('?');
    if (question == std::string_view::npos) return std::string(link);
    std::string out(link.substr(0, question + 1));
    bool first = true;
    const std::string_view query = link.substr(question + 1);
    for (std::size_t start = 0;;) {
        const std::size_t end = query.find('&', start);
        // For the last pair `end` is npos, which substr takes as everything up to the end of the
        // query.
        const std::string_view pair = query.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t equals = pair.find('=');
        const bool dropped = equals != std::string_view::npos && is_tracker_name(decoded(pair.substr(0, equals))) &&
                             !tracker_url_ok(decoded(pair.substr(equals + 1)), refuse_udp, refused);
        if (!dropped) {
            // Counts pairs kept, not pairs seen: when the tracker is refused, `?tr=bad&xt=a`
            // becomes `?xt=a` with no stray '&'.
            if (!first) out += '&';
            out += pair;
            first = false;
        }
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::vector<std::string> magnet_trackers(std::string_view link) { return values_named(link, is_tracker_name); }

std::vector<std::string> magnet_peers(std::string_view link) { return values_named(link, is_peer_name); }

std::string with_magnet_peers(std::string link, const std::vector<std::string>& peers) {
    std::vector<std::string> named = magnet_peers(link);
    for (const std::string& peer : peers) {
        if (peer.empty() || std::ranges::find(named, peer) != named.end()) continue;
        // Remembered so that a peer given twice in `peers` is added once.
        named.push_back(peer);
        // The link is searched again for each peer: the first one added to a link without a query
        // opens it with '?', and the next gets '&'.
        link += link.find('?') == std::string::npos ? '?' : '&';
        link += "x.pe=" + engine::form_urlencode(peer);
    }
    return link;
}

}  // namespace harvel::torrent
