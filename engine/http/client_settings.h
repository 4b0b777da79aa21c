#pragma once
// Everything one HTTP client is built from. A client is made for one
// download (or one caller) and these never change afterwards.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/block_pool.h"
#include "engine/http/browser_profile.h"
#include "engine/http/name_resolver.h"
#include "engine/http/proxy_options.h"
#include "engine/http/redirect_policy.h"
#include "engine/http/request.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

struct ClientSettings {
    // Every host name, the proxy's included, is looked up here; required.
    std::shared_ptr<NameResolver> resolver;
    // Asked at every hop; empty: always direct.
    ProxyForUrl proxy_for;
    // When set, asked at every hop in place of `proxy_for`.
    ProxyAsker ask_proxy;
    AdapterBinding adapter;
    // No connection to this computer or its network unless through a proxy
    // (DownloadOptions::public_peers_only).
    bool public_peers_only = false;
    // Trusted beside the system's roots, by this client alone.
    std::vector<DerCertificate> extra_roots;

    std::chrono::milliseconds connect_timeout{30'000};
    // The longest wait for more data on an open connection, counted only
    // while the transfer is not held back by its reader; nothing: no limit.
    std::optional<std::chrono::milliseconds> read_timeout{std::chrono::milliseconds(30'000)};

    std::size_t idle_connections = 8;         // pooled connections kept at most
    std::chrono::seconds idle_lifetime{15};   // a pooled connection older than this is closed

    std::string user_agent;  // sent when a request names none; empty: none
    RedirectPolicy redirect_policy;        // empty: follow every redirect (up to the limit)
    CredentialException keep_credentials;  // empty: credentials never leave their host
    bool decode_content = false;           // false: the bytes as served, no Accept-Encoding
    HttpVersion http_version = HttpVersion::Http2OverTls;
    // Body bytes held per response at most: two blocks of the pool, so the
    // reader empties one while the transfer fills the next.
    std::size_t body_queue_bytes = 2 * BlockPool::block_bytes;
    // Set for the browser-like client: its requests carry the profile's
    // headers in the profile's order and its TLS offer.
    std::optional<BrowserProfile> browser;
};

}  // namespace harvel::engine
