#pragma once
// The plain HTTP client a download uses for one address, built from its
// options: the proxy for that address, the adapter binding (never breaking
// addresses on this computer), the extra roots, the engine's name resolver,
// time-outs, idle pool and User-Agent, the redirect rule, and the server
// record that notes every connection.

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/client_settings.h"
#include "engine/net/proxy_choice.h"
#include "engine/plain_client.h"
#include "engine/server/server_info.h"
#include "engine/url.h"

namespace harvel::engine {

class GetSet;

// What every client of a download starts from for requests to `url`: the
// proxy for that address, the adapter binding (never breaking a first hop
// to this computer), the extra roots, the engine's name resolver, the
// time-outs, the idle pool and the options' User-Agent. Each client adds
// its own redirect rule. Fails with a Route error when the binding refuses
// the address or the proxy, else with the proxy's error.
struct ClientBase {
    ClientSettings settings;
    bool proxied = false;         // requests to `url` go through a proxy
    bool loopback_proxy = false;  // a proxy on this computer is in use
    bool left_unbound = false;    // the first hop is this computer: no adapter bind
};
std::expected<ClientBase, DownloadError> client_base(const DownloadOptions& options,
                                                     const Url& url);

// `get_set` is the download's (kept up to date by the rule of a download
// with a body); `server` learns whether a proxy is in between and every
// connection's set-up time. Without `follow_redirects` every 3xx answer
// reaches the caller. Fails with a Route error when the adapter binding
// refuses the address or the proxy, else with the client's error.
std::expected<PlainClient, DownloadError> build_client(const DownloadOptions& options,
                                                       const Url& url,
                                                       std::shared_ptr<GetSet> get_set,
                                                       std::shared_ptr<ServerInfo> server,
                                                       bool follow_redirects);

// For callers outside a download: a fresh GetSet and server record, with
// or without redirects followed.
std::expected<PlainClient, DownloadError> standalone_client(const DownloadOptions& options,
                                                            const Url& url);
std::expected<PlainClient, DownloadError> standalone_client_no_redirects(
    const DownloadOptions& options, const Url& url);

// For copies of the download code: the download's own set and record,
// redirects followed.
std::expected<PlainClient, DownloadError> download_client(const DownloadOptions& options,
                                                          const Url& url,
                                                          std::shared_ptr<GetSet> get_set,
                                                          std::shared_ptr<ServerInfo> server);

// One entry of a proxy script's answer: a proxy address text, or nothing
// for a direct connection.
using ScriptEntry = std::optional<std::string>;

// The script's answer for `url`, or nothing when it gives no usable one (it
// failed or answered nothing); the System rule then applies. The program has
// no proxy-script host yet, so this answers nothing for now.
std::optional<std::vector<ScriptEntry>> script_proxy_answer(const ProxyChoice::Script& script,
                                                            const Url& url);

// What a script's answer chooses: the first entry that is direct or a proxy
// address the client can use; entries it cannot use are skipped.
struct ScriptChoice {
    enum class Kind : std::uint8_t { Direct, Proxy, Unusable };
    Kind kind = Kind::Unusable;
    std::string proxy{};  // Proxy only
};
ScriptChoice choose_script_entry(std::span<const ScriptEntry> entries);

}  // namespace harvel::engine
