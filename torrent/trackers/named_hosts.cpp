#include "torrent/trackers/named_hosts.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/naming/unicode_text.h"
#include "engine/net/outside_links.h"
#include "engine/url.h"
#include "engine/whatwg/whatwg_host.h"
#include "logging/logger.h"

namespace harvel::torrent {

HostNames host_names_of(const std::vector<std::string>& addresses) {
    HostNames names;
    for (const std::string& address : addresses) {
        const auto url = engine::Url::parse(engine::trim_white_space(address));
        if (!url) continue;
        const std::string& host = url->host();
        if (host.empty() || host.find(':') != std::string::npos || engine::whatwg::parse_ipv4(host)) continue;
        names.insert(host);
    }
    return names;
}

asio::awaitable<HostNames> names_reaching_here(HostNames names) {
    HostNames refused;
    asio::ip::tcp::resolver resolver(co_await asio::this_coro::executor);
    for (const std::string& name : names) {
        auto [error, found] = co_await resolver.async_resolve(name, "", asio::experimental::as_tuple(asio::use_awaitable));
        if (error) continue;
        std::vector<asio::ip::address> addresses;
        for (const auto& entry : found) addresses.push_back(entry.endpoint().address());
        if (const auto refusal = engine::outside_link_refusal_of(addresses)) {
            logging::logger("qrv_torrent")->info("torrents: the trackers and web seeds on {} are left out: {}", name,
                                                 *refusal);
            refused.insert(name);
        }
    }
    co_return refused;
}

}  // namespace harvel::torrent
