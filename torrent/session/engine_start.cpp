/*
 * Brings up a libtorrent session, adjusts its limits and shuts it down. Starting runs in a fixed
 * order: settings and saved DHT nodes go into the session, its listening sockets are confirmed,
 * the peer classes and IP filter are set, and only then are the kept torrents restored, so no
 * torrent runs without them. A start that can't listen on a remembered port is tried once more on
 * a port the system picks. The caller owns the session through StartedEngine and hands it back to
 * stop_engine, which saves the DHT nodes before ending it.
 */
#include "torrent/session/engine_start.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/ip_filter.hpp>
#include <libtorrent/session_params.hpp>

#include <chrono>
#include <system_error>

#include "engine/url.h"
#include "logging/logger.h"
#include "torrent/session/blocklist_load.h"
#include "torrent/renames/rename_glue.h"
#include "torrent/session/dht_state_file.h"
#include "torrent/session/session_files.h"
#include "torrent/session/session_options.h"
#include "i18n/private_folders.h"

namespace harvel::torrent {
namespace {

auto log() { return logging::logger("qrv_torrent"); }

// The error text in await_listening spells out this number, so change both together.
constexpr auto listen_wait = std::chrono::seconds(5);

// Both stay empty when the session isn't meant to listen. After a successful wait tcp is set,
// while udp may still be missing.
struct Listened {
    std::optional<lt::tcp::endpoint> tcp;
    std::optional<lt::udp::endpoint> udp;
};

// Waits for the engine's answer on every listening socket it tries.
std::expected<Listened, std::string> await_listening(lt::session& session, bool listening) {
    Listened listened;
    if (!listening) return listened;
    const auto deadline = std::chrono::steady_clock::now() + listen_wait;
    while (std::chrono::steady_clock::now() < deadline && !(listened.tcp && listened.udp)) {
        // Sleeps until an alert arrives or the rest of the 5 s is used up. With TCP ready but no
        // UDP answer, the whole 5 s passes before the start goes on.
        session.wait_for_alert(std::chrono::duration_cast<lt::time_duration>(deadline - std::chrono::steady_clock::now()));
        std::vector<lt::alert*> alerts;
        session.pop_alerts(&alerts);
        // libtorrent owns these alerts and frees them at the next pop_alerts, so what is needed is
        // copied out here. Other alerts popped along the way are dropped.
        for (const lt::alert* alert : alerts) {
            if (const auto* failed = lt::alert_cast<lt::listen_failed_alert>(alert)) {
                // A TCP failure ends the wait at once, even after another address has succeeded. A
                // UDP failure is passed over, as torrents can run without that socket.
                if (failed->socket_type == lt::socket_type_t::tcp) {
                    return std::unexpected(failed->address.to_string() + ":" + std::to_string(failed->port) + ": " +
                                           failed->error.message());
                }
            } else if (const auto* ok = lt::alert_cast<lt::listen_succeeded_alert>(alert)) {
                // The first success of each kind is kept; later ones, from further addresses,
                // don't replace it.
                if (ok->socket_type == lt::socket_type_t::tcp && !listened.tcp) listened.tcp = lt::tcp::endpoint(ok->address, ok->port);
                if (ok->socket_type == lt::socket_type_t::utp && !listened.udp) listened.udp = lt::udp::endpoint(ok->address, ok->port);
            }
        }
    }
    if (!listened.tcp) return std::unexpected(std::string("no listening socket within 5 s"));
    return listened;
}

std::string endpoint_text(const lt::tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    // IPv6 addresses need brackets to set their colons apart from the port's: "::" with port 6881
    // becomes "[::]:6881".
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

void log_peer_listening(const Listened& listened, bool dht_on, bool dht_saved) {
    if (!listened.tcp) {
        log()->info("torrents: not listening for peers (Torrent settings or a proxy)");
    } else if (listened.tcp->address().is_v6() && listened.tcp->address().is_unspecified()) {
        log()->info("torrents: listening for peers on TCP port {} (every address, IPv4 and IPv6: {})",
                    listened.tcp->port(), endpoint_text(*listened.tcp));
    } else {
        log()->info("torrents: listening for peers on TCP {}", endpoint_text(*listened.tcp));
    }
    if (dht_on && listened.udp) {
        log()->info("torrents: DHT on UDP {}, starting from {}",
                    endpoint_text(lt::tcp::endpoint(listened.udp->address(), listened.udp->port())),
                    dht_saved ? "the nodes the last session saved, and the bootstrap nodes" : "the bootstrap nodes");
    }
}

struct Attempt {
    std::unique_ptr<lt::session> session;
    Listened listened;
};

// Builds a session and waits for its sockets, turning exceptions into the same error string as a
// listening failure. On failure the session is destroyed before this returns, so a second try
// never overlaps the first.
std::expected<Attempt, std::string> try_start(const SessionConfig& config, const NetChoices& choices,
                                              std::uint16_t port, const std::optional<lt::dht::dht_state>& dht) {
    lt::session_params params(session_options(config, choices, port));
    // Set after session_options so that this mask wins. await_listening depends on the status
    // category: without it no success alert would arrive and the wait would time out.
    params.settings.set_int(lt::settings_pack::alert_mask,
                            lt::alert_category::status | lt::alert_category::error | lt::alert_category::port_mapping |
                                lt::alert_category::storage | lt::alert_category::tracker | lt::alert_category::dht |
                                lt::alert_category::peer | lt::alert_category::connect);
    if (dht) params.dht_state = *dht;
    try {
        Attempt attempt{std::make_unique<lt::session>(std::move(params)), {}};
        auto listened = await_listening(*attempt.session, choices.listening);
        if (!listened) return std::unexpected(listened.error());
        attempt.listened = *listened;
        return attempt;
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

void limit_every_peer(lt::session& session) {
    // The engine's default filter puts LAN and loopback peers in the local
    // class, which the session-wide limits don't reach.
    const std::uint32_t global = 1u << static_cast<std::uint32_t>(lt::session::global_peer_class_id);
    lt::ip_filter classes;
    classes.add_rule(lt::make_address("0.0.0.0"), lt::make_address("255.255.255.255"), global);
    classes.add_rule(lt::make_address("::"), lt::make_address("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"), global);
    session.set_peer_class_filter(classes);
}

}  // namespace

std::expected<StartedEngine, std::string> start_engine(const SessionConfig& config, const ListedKeys& listed,
                                                       const HostNames& refused) {
    const std::string failed = "torrents could not start: ";
    const auto session_folder = config.folder / "session";
    if (auto made = i18n::create_private_folders(session_folder); !made)
        return std::unexpected(failed + made.error().code.message());

    ensure_rename_plugin(session_folder);  // the renames the restore lays out
    const NetChoices choices = net_choices(config);
    rewrite_session_json(session_folder, choices.proxied);
    const auto dht = choices.dht_on ? read_dht_state(config.folder) : std::nullopt;
    // A configured port comes first, then the saved one; 0 lets the system choose.
    const std::uint16_t port = config.port.value_or(choices.saved_port.value_or(0));

    auto attempt = try_start(config, choices, port, dht);
    // Only a remembered port may be swapped for another. A port set in the configuration fails the
    // start instead.
    if (!attempt && !config.port && choices.saved_port) {
        log()->warn("torrents: can't listen on port {} again ({}); taking another one", *choices.saved_port,
                    attempt.error());
        attempt = try_start(config, choices, 0, dht);
    }
    if (!attempt) return std::unexpected(failed + attempt.error());

    log_peer_listening(attempt->listened, choices.dht_on, dht.has_value());
    StartedEngine started;
    if (attempt->listened.tcp) started.port = attempt->listened.tcp->port();
    // Keeps the port actually obtained, and writes only on a change: saved 50000 but now on 50123
    // is written, 50000 again isn't. A configured port is never saved over the remembered one.
    if (choices.listening && !config.port && started.port && choices.saved_port != started.port) {
        if (auto saved = write_listen_port(config.folder, *started.port); !saved)
            log()->warn("torrents: the listening port could not be kept for the next start: {}",
                        saved.error().text);
    }
    started.session = std::move(attempt->session);
    started.proxied = choices.proxied;
    limit_every_peer(*started.session);
    // In the loopback test mode nothing past loopback is called: the filter
    // stops a peer or tracker before any connection is tried. Outside it,
    // nothing on this computer or its network is.
    lt::ip_filter filter = config.local_only ? loopback_only_filter() : outside_links_filter();
    if (choices.blocklist_url && config.blocklist) {
        // The base filter goes in with the file and is replaced only on success, so an unusable
        // list leaves the loopback or outside-links rules standing.
        if (auto blocklist = read_blocklist_file(*config.blocklist, filter)) {
            filter = std::move(blocklist->filter);
            log()->info("torrents: the peer blocklist holds {} address ranges ({} lines skipped)", blocklist->ranges,
                        blocklist->skipped);
        } else {
            log()->warn("torrents: the peer blocklist {} holds no address range", config.blocklist->string());
        }
    }
    // Must come before the restore below, since restored torrents may start connecting right away.
    started.session->set_ip_filter(std::move(filter));
    started.restored = restore_kept_torrents(*started.session, session_folder, config.folder / "unsorted", listed,
                                             choices.proxied, refused);
    return started;
}

void apply_session_limits(lt::session& session, std::optional<std::uint32_t> download,
                          std::optional<std::uint32_t> upload) {
    // Keeps large values from turning negative as int: 3000000000 becomes 2147483646. No value is
    // passed as 0, which libtorrent takes as unlimited.
    constexpr std::uint32_t most = static_cast<std::uint32_t>(std::numeric_limits<int>::max() - 1);
    lt::settings_pack pack;
    pack.set_int(lt::settings_pack::download_rate_limit, download ? static_cast<int>(std::min(*download, most)) : 0);
    pack.set_int(lt::settings_pack::upload_rate_limit, upload ? static_cast<int>(std::min(*upload, most)) : 0);
    session.apply_settings(std::move(pack));
}

// Does nothing without a session, so a second call is harmless.
void stop_engine(StartedEngine& engine, const std::filesystem::path& torrents_folder) {
    if (!engine.session) return;
    if (engine.session->is_dht_running()) {
        // Has to be read while the session still runs; the flag limits the snapshot to the DHT
        // part.
        const lt::session_params state = engine.session->session_state(lt::session::save_dht_state);
        save_dht_state(torrents_folder, state.dht_state);
    }
    // abort makes the session's destructor return without waiting. The wait moves to the proxy,
    // whose destructor blocks at the end of this function until the engine has shut down.
    const lt::session_proxy proxy = engine.session->abort();
    engine.session.reset();
}

}  // namespace harvel::torrent
