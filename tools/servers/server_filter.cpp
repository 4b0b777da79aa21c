/*
 * Rewrites the format addresses in an info JSON so that they avoid media servers that cannot be
 * reached. It first collects the hosts in use and their siblings, checks them together, and lists
 * the unreachable hosts that have a reachable sibling. It then probes rewritten addresses one by
 * one through a ServerChecker, and edits the JSON after the moves are decided. Formats are tracked
 * by their position in the array, so nothing may be inserted or removed between recording a
 * position and using it.
 */
#include "tools/servers/server_filter.h"

#include <algorithm>
#include <thread>

#include "tools/servers/media_hosts.h"
#include "tools/streams/json_members.h"

namespace harvel::tools {
namespace {

// Every candidate checked at once, one thread each, all started before the
// first is joined; a check that throws counts as no.
std::set<std::string> reachable_hosts(const std::set<std::string>& candidates,
                                      const std::set<std::string>& known_unreachable,
                                      const ToolNetworkSettings& network, const ServerFilterConfig& config) {
    const std::vector<std::string> hosts(candidates.begin(), candidates.end());
    // Holds char rather than bool because vector<bool> packs its elements into shared bytes, and
    // threads writing neighbouring answers would then race.
    std::vector<char> answers(hosts.size(), 0);
    // With a proxy a direct connection proves nothing, so hosts not already known as unreachable
    // are taken as reachable here and find_substitute's probes settle it.
    if (proxy_in_force(network, config.root_address)) {
        for (std::size_t i = 0; i < hosts.size(); ++i) answers[i] = !known_unreachable.contains(hosts[i]);
    } else {
        // Declared after hosts and answers, so it is destroyed first. Should starting a thread
        // throw, the jthread destructors join the running checks while the data they refer to
        // still exists.
        std::vector<std::jthread> checks;
        checks.reserve(hosts.size());
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            if (known_unreachable.contains(hosts[i])) continue;
            // The index is captured by value because the loop goes on changing it; the rest may be
            // references because the threads are joined before this function returns.
            checks.emplace_back([&, i] {
                // An exception leaving a thread's function would end the whole process.
                try {
                    answers[i] = host_accepts_connections(hosts[i], config.port, network);
                } catch (...) {
                    answers[i] = 0;
                }
            });
        }
        for (std::jthread& check : checks) check.join();
    }
    std::set<std::string> reachable;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (answers[i]) reachable.insert(hosts[i]);
    }
    return reachable;
}

// The address with its host replaced where the authority names it; none
// when the text does not name it so, or the result is no address.
std::optional<std::string> with_host(const std::string& address, const std::string& host,
                                     const std::string& substitute) {
    const std::string from = "://" + host;
    for (std::size_t at = address.find(from); at != std::string::npos; at = address.find(from, at + 1)) {
        const std::size_t end = at + from.size();
        if (end != address.size() && std::string_view("/:?#").find(address[end]) == std::string_view::npos) continue;
        std::string changed = address;
        // Skips the three characters of "://" and replaces the host alone, leaving port, path and
        // query as they were.
        changed.replace(at + 3, host.size(), substitute);
        if (!engine::Url::parse(changed)) return std::nullopt;
        return changed;
    }
    return std::nullopt;
}

// One decided change: the index into the formats array, the host to leave, and its replacement. No
// substitute means that the format is to be taken out.
struct FormatMove {
    std::size_t position = 0;
    std::string host;
    std::optional<std::string> substitute;
};

std::optional<std::string> find_substitute(ServerChecker& checker, const nlohmann::json& format,
                                           const std::string& address, const engine::Url& url,
                                           const std::set<std::string>& reachable) {
    // Tries the siblings in the order the address lists them and takes the first that passes. The
    // set lookup comes before the probe because a probe can take up to its whole time limit.
    const HeaderPairs headers = format_http_headers(format);
    for (const std::string& alternate : media_server_alternates(url.host(), url)) {
        if (!reachable.contains(alternate)) continue;
        const auto moved = with_host(address, url.host(), alternate);
        if (!moved || !probe_media_address(checker, *moved, headers)) continue;
        return alternate;
    }
    return std::nullopt;
}

}  // namespace

ServerFilterOutcome filter_by_reachable_servers(nlohmann::json& info, const std::set<std::string>& known_unreachable,
                                                bool enabled, const ToolNetworkSettings& network,
                                                const ServerFilterConfig& config) {
    ServerFilterOutcome outcome;
    if (!enabled) return outcome;
    // Made before it is known whether a host needs moving, so a failure to create the runtime is
    // thrown even when nothing would have changed.
    ServerChecker checker = make_server_checker(network, config);

    CdnUrls collected;
    collect_cdn_urls(info, collected, config.host_suffix);
    std::set<std::string> candidates;
    std::map<std::string, std::vector<std::string>> alternates;
    for (const auto& [host, url] : collected) {
        candidates.insert(host);
        alternates[host] = media_server_alternates(host, url);
        candidates.insert(alternates[host].begin(), alternates[host].end());
    }
    const std::set<std::string> reachable = reachable_hosts(candidates, known_unreachable, network, config);

    std::set<std::string> to_reroute;
    for (const auto& [host, siblings] : alternates) {
        if (reachable.contains(host)) continue;
        // A host is listed when it is unreachable and at least one sibling is reachable. With no
        // reachable sibling it is not listed, and its formats stay as they are.
        if (std::ranges::any_of(siblings, [&](const std::string& s) { return reachable.contains(s); })) {
            to_reroute.insert(host);
        }
    }
    if (to_reroute.empty() || !info.is_object()) return outcome;
    const auto formats_member = info.find("formats");
    if (formats_member == info.end() || !formats_member->is_array()) return outcome;
    nlohmann::json& formats = *formats_member;

    // Must come before positions are recorded, since dropping entries shifts those behind them. It
    // is reached after the early returns, so HLS formats stay when no host is to be rerouted.
    drop_hls_formats(formats);
    std::vector<FormatMove> moves;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const nlohmann::json& format = formats[i];
        const auto address = json_text(format, "url");
        if (!address) continue;
        const auto url = engine::Url::parse(*address);
        if (!url || url->host().empty() || !to_reroute.contains(url->host())) continue;
        // The substitute is sought for each format separately, so two formats on one host may end
        // on different siblings, or one may move while the other is left out.
        moves.push_back({i, url->host(), find_substitute(checker, format, *address, *url, reachable)});
    }
    std::set<std::size_t> removed;
    for (const FormatMove& move : moves) {
        nlohmann::json& format = formats[move.position];
        if (!move.substitute) {
            outcome.left_out.push_back(format_label(format));
            removed.insert(move.position);
            continue;
        }
        // with_host already succeeded for this text and these hosts in find_substitute, so value()
        // has something to return.
        format["url"] = with_host(format["url"].get<std::string>(), move.host, *move.substitute).value();
        const std::pair<std::string, std::string> pair{move.host, *move.substitute};
        if (std::ranges::find(outcome.rerouted, pair) == outcome.rerouted.end()) outcome.rerouted.push_back(pair);
    }
    // Removal waits until the loop is done. Taking out position 2 at once would make a recorded
    // position 5 point at the wrong format.
    drop_formats_at(formats, removed);
    // This list holds its own copies of the chosen formats, which would still carry the addresses
    // from before the move.
    info.erase("requested_formats");
    return outcome;
}

}  // namespace harvel::tools
