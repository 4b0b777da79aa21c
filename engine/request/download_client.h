#pragma once
// The plain HTTP client a download uses for one address, built from its
// options: the proxy for that address, the adapter binding (never breaking
// addresses on this computer), the extra roots, the engine's name resolver,
// time-outs, idle pool and User-Agent, the redirect rule, and the server
// record that notes every connection.
//
// A proxy script's answer takes a script evaluation, which may last
// seconds: a task on the runtime awaits `ask_proxy_script` for the address
// first and hands the answer to the build, which then never waits.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/client_settings.h"
#include "engine/net/proxy_choice.h"
#include "engine/request/plain_client.h"
#include "engine/server/server_info.h"
#include "engine/url.h"

namespace harvel::engine {

class GetSet;

// One entry of a proxy script's answer: a proxy address text, or nothing
// for a direct connection.
using ScriptEntry = std::optional<std::string>;

// What the options' proxy script answered for one address, asked before a
// client for that address is built. `entries` is nothing when the script
// gave no usable answer (it failed or answered nothing); the System rule
// then applies.
struct ScriptAnswer {
    std::optional<std::vector<ScriptEntry>> entries;
};

// Asks the options' proxy script about `url` on the script threads, its
// look-ups through the options' DNS choice, adapter binding and extra
// roots and within the script's budget; the awaiting task resumes on its
// own executor. Without a script choice it answers nothing at once. The
// options are read before the call returns. A stopped download (`cancel`)
// ends the evaluation at once, answering nothing.
asio::awaitable<ScriptAnswer> ask_proxy_script(const DownloadOptions& options, const Url& url,
                                               const CancellationToken& cancel);

// The same, waiting on the calling thread, which must be allowed to block
// (never one of the runtime's workers).
ScriptAnswer script_proxy_answer(const DownloadOptions& options, const Url& url);

// What every client of a download starts from for requests to `url`: the
// proxy for that address, the adapter binding (never breaking a first hop
// to this computer), the extra roots, the engine's name resolver, the
// time-outs, the idle pool and the options' User-Agent. Each client adds
// its own redirect rule. Fails with a Route error when the binding refuses
// the address or the proxy, else with the proxy's error.
//
// With a script choice, `asked` is the script's answer for `url`; without
// it the script is asked here through `script_proxy_answer`, waiting on the
// calling thread. The proxy so chosen serves every hop to `url`'s host; a
// redirect to another host asks the script again for that host, on the
// script's threads.
struct ClientBase {
    ClientSettings settings;
    bool proxied = false;         // requests to `url` go through a proxy
    bool loopback_proxy = false;  // a proxy on this computer is in use
    bool left_unbound = false;    // the first hop is this computer: no adapter bind
};
std::expected<ClientBase, DownloadError> client_base(
    const DownloadOptions& options, const Url& url,
    const std::optional<ScriptAnswer>& asked = std::nullopt);

// `get_set` is the download's (kept up to date by the rule of a download
// with a body); `server` learns whether a proxy is in between and every
// connection's set-up time. Without `follow_redirects` every 3xx answer
// reaches the caller. Fails with a Route error when the adapter binding
// refuses the address or the proxy, else with the client's error. `asked`
// as for `client_base`.
std::expected<PlainClient, DownloadError> build_client(
    const DownloadOptions& options, const Url& url, std::shared_ptr<GetSet> get_set,
    std::shared_ptr<ServerInfo> server, bool follow_redirects,
    const std::optional<ScriptAnswer>& asked = std::nullopt);

// For callers outside a download: a fresh GetSet and server record, with
// or without redirects followed. Without `asked` these ask a proxy script
// waiting on the calling thread.
std::expected<PlainClient, DownloadError> standalone_client(
    const DownloadOptions& options, const Url& url, const std::optional<ScriptAnswer>& asked = std::nullopt);
std::expected<PlainClient, DownloadError> standalone_client_no_redirects(
    const DownloadOptions& options, const Url& url, const std::optional<ScriptAnswer>& asked = std::nullopt);

// What a script's answer chooses: the first entry that is direct or a proxy
// address the client can use; entries it cannot use are skipped.
struct ScriptChoice {
    enum class Kind : std::uint8_t { Direct, Proxy, Unusable };
    Kind kind = Kind::Unusable;
    std::string proxy{};  // Proxy only
};
ScriptChoice choose_script_entry(std::span<const ScriptEntry> entries);

}  // namespace harvel::engine
