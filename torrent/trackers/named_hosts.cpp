/*
 * Turns addresses into host names, looks the names up and reports those to leave out, with a
 * reason for each. names_left_out does the look-ups on the blocking pool while its coroutine
 * waits. names_of and left_out_lines then reduce its result to bare names or to lines for the
 * user, and names_reaching_here joins the look-up and names_of for callers that need no reasons.
 */
#include "torrent/trackers/named_hosts.h"

#include "engine/async/blocking_pool.h"
#include "engine/dns/name_batch.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/outside_links.h"
#include "engine/url.h"
#include "engine/whatwg/whatwg_host.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::torrent {

HostNames host_names_of(const std::vector<std::string>& addresses) {
    HostNames names;
    for (const std::string& address : addresses) {
        const auto url = engine::Url::parse(engine::trim_white_space(address));
        if (!url) continue;
        const std::string& host = url->host();
        // A host with a colon or one that reads as IPv4 is already an address, so there is no name
        // to look up.
        if (host.empty() || host.find(':') != std::string::npos || engine::whatwg::parse_ipv4(host)) continue;
        names.insert(host);
    }
    return names;
}

asio::awaitable<LeftOutNames> names_left_out(HostNames names) {
    LeftOutNames left;
    if (names.empty()) co_return left;
    // The lambda owns its copy of the names, so the work on the pool does not depend on `names`.
    auto looking = [asked = std::vector<std::string>(names.begin(), names.end())] {
        return engine::look_up_names(asked);
    };
    const std::vector<engine::BatchAnswer> answers = co_await engine::run_blocking(std::move(looking));
    for (const engine::BatchAnswer& answer : answers) {
        std::optional<std::string> reason;
        // A failed look-up and an empty answer are refused here; found addresses are put to the
        // outside-link rule, and a name for which it gives no reason stays usable.
        if (!answer.addresses) {
            reason = i18n::format_named(i18n::tr("the look-up of {name} failed: {error}"),
                                        {{"name", answer.name}, {"error", answer.addresses.error()}});
        } else if (answer.addresses->empty()) {
            reason = i18n::format_named(i18n::tr("{name} has no address"), {{"name", answer.name}});
        } else {
            reason = engine::outside_link_refusal_of(*answer.addresses);
        }
        if (!reason) continue;
        // Logged before the emplace below, which moves the reason away.
        logging::logger("qrv_torrent")->info("torrents: the trackers and web seeds on {} are left out: {}", answer.name,
                                             *reason);
        left.emplace(answer.name, std::move(*reason));
    }
    co_return left;
}

HostNames names_of(const LeftOutNames& left) {
    HostNames names;
    for (const auto& [name, reason] : left) names.insert(name);
    return names;
}

asio::awaitable<HostNames> names_reaching_here(HostNames names) {
    co_return names_of(co_await names_left_out(std::move(names)));
}

std::vector<std::string> left_out_lines(const HostNames& hosts, const LeftOutNames& left) {
    std::vector<std::string> lines;
    // Walks `hosts`, so a name that only `left` holds gives no line.
    for (const std::string& host : hosts) {
        const auto found = left.find(host);
        if (found == left.end()) continue;
        lines.push_back(i18n::format_named(i18n::tr("The trackers and web seeds on {host} are left out: {reason}"),
                                           {{"host", host}, {"reason", found->second}}));
    }
    return lines;
}

}  // namespace harvel::torrent
