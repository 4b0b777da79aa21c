/*
 * Starts, replaces and retires the remote's HTTPS servers, and is the locked front to pairing and
 * the paired devices. Settings are first stored as wanted and then applied under server_lock_; a
 * restart picks addresses, loads the certificate, binds one server per address and publishes a
 * status. Each restart raises the generation, by which late reports from earlier servers are told
 * apart. Status, pairing and the shown device list have locks of their own, so reading them does
 * not wait for a restart.
 */
#include "remote/lib/remote_control.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "logging/named_logger.h"
#include "remote/lib/address_watch.h"
#include "remote/tls/certificate.h"
#include "remote/tls/connection_limits.h"
#include "remote/tls/https_server.h"

namespace harvel::remote {

namespace {

void log_line(bool warning, const std::string& line) {
    if (const auto logger = logging::registered_or_stderr_logger("qrv_remote")) {
        if (warning) {
            // The line is passed as an argument, not as the format, so braces in an error text are
            // printed as they are.
            logger->warn("{}", line);
        } else {
            logger->info("{}", line);
        }
    }
}

std::string bracketed(const std::vector<asio::ip::tcp::endpoint>& sockets) {
    std::string text = "[";
    for (const auto& socket : sockets) {
        // Longer than the opening bracket means a socket is already in the text; no sockets give
        // "[]".
        if (text.size() > 1) text += ", ";
        text += socket_text(socket);
    }
    return text + "]";
}

bool listens_everywhere(const RemoteSettings& settings) {
    return settings.on && engine::trim_white_space(settings.listen).empty();
}

}  // namespace

// The object must be owned by a shared_ptr: without one weak_from_this() is empty, and neither the
// watch nor the servers could reach the control.
std::shared_ptr<RemoteControl> RemoteControl::create(std::filesystem::path folder, RemoteLinks links) {
    return std::shared_ptr<RemoteControl>(new RemoteControl(std::move(folder), std::move(links)));
}

// Members are initialized in the order of their declaration, so folder_ and links_ must be
// declared before devices_ and pairing_, and devices_ before shown_devices_.
RemoteControl::RemoteControl(std::filesystem::path folder, RemoteLinks links)
    : folder_(std::move(folder)),
      links_(std::move(links)),
      devices_(DeviceStore::load(folder_ / "devices.json", links_.clocks)),
      shown_devices_(devices_.list()),
      pairing_(links_.clocks, pairing_life_of_process()) {}

RemoteControl::~RemoteControl() {
    // Moves the running servers into retired_, so that the clear below covers them too. No lock is
    // needed, as no owner is left and weak references no longer lock.
    stop_servers();
    // Their connections are ended and waited for, so that none outlives
    // what it uses.
    retired_.clear();
}

void RemoteControl::apply_settings(RemoteSettings settings) {
    want_settings(std::move(settings));
    apply_wanted();
}

void RemoteControl::want_settings(RemoteSettings settings) {
    std::lock_guard lock(wanted_lock_);
    wanted_ = std::move(settings);
}

void RemoteControl::apply_wanted() {
    std::lock_guard lock(server_lock_);
    std::optional<RemoteSettings> settings;
    {
        // Read only once server_lock_ is held: of two callers at the same time, the later one sees
        // the newest wanted settings and cannot put older ones back.
        std::lock_guard wanted(wanted_lock_);
        settings = wanted_;
    }
    // started_ lets the first settings through even if they equal the default ones. After that
    // equal settings are ignored, also when the last start failed.
    if (!settings || (started_ && *settings == settings_)) return;
    settings_ = std::move(*settings);
    restart_server();
}

// Except in the destructor, the caller holds server_lock_.
void RemoteControl::stop_servers() {
    if (watch_) watch_->stop();
    watch_.reset();
    // A stopped server's connections are served on (and told the server
    // stopped) until they end; those that have ended go.
    std::erase_if(retired_, [](const auto& server) { return server->idle(); });
    for (auto& server : servers_) {
        server->stop();
        retired_.push_back(std::move(server));
    }
    servers_.clear();
}

void RemoteControl::restart_server() {
    started_ = true;
    stop_servers();
    addresses_.clear();
    // Raised before the servers are made, so that their state and callbacks carry the new number
    // and those of earlier starts no longer match.
    ++generation_;
    if (!settings_.on) {
        set_status(StatusOff{});
        return;
    }
    if (listens_everywhere(settings_)) {
        // The new thread may wake before this start is done; restart_if_moved then waits for
        // server_lock_, which the caller holds.
        watch_ = AddressWatch::start(weak_from_this(), tls::connection_limits().watch_period);
    }
    const std::vector<asio::ip::address> chosen = listen_addresses(settings_.listen, links_.adapters());
    // What the watch compares with, also when the start fails further on.
    addresses_ = chosen;
    if (chosen.empty()) {
        set_status(NoAddress{});
        return;
    }
    // For a computer named desk with one address the list is localhost, desk, 192.168.1.20. It
    // depends on the chosen addresses, so the certificate is loaded anew at each restart.
    std::vector<std::string> names{"localhost"};
    if (auto name = computer_name()) names.push_back(std::move(*name));
    for (const auto& address : chosen) names.push_back(address.to_string());
    auto certificate = load_certificate(folder_, names);
    if (!certificate) {
        log_line(true, "remote control: no certificate: " + certificate.error());
        set_status(Failed{certificate.error()});
        return;
    }
    {
        std::lock_guard status_lock(status_lock_);
        // Not cleared when the remote is switched off; fingerprint() goes on giving the last one
        // loaded.
        fingerprint_ = certificate->fingerprint;
    }

    auto state = std::make_shared<ServerState>(ServerState{settings_.hosts, weak_from_this(), generation_});
    std::optional<RemoteStatus> failure;
    std::vector<asio::ip::tcp::endpoint> bound;
    for (const auto& address : chosen) {
        auto server = HttpsServer::run_server(address, settings_.port, certificate->tls, state,
                                         [weak = weak_from_this(), generation = generation_](const std::string& where) {
                                             if (auto control = weak.lock()) control->server_ended(generation, where);
                                         });
        if (!server) {
            // A port in use outranks other errors, and of those the first is kept: error A, port
            // in use, error B ends as PortInUse. One address that binds is enough for Listening,
            // and the failure is then left to no status.
            if (server.error().in_use) {
                failure = PortInUse{settings_.port};
            } else if (!failure) {
                failure = Failed{server.error().text};
            }
            continue;
        }
        bound.push_back((*server)->local());
        servers_.push_back(std::move(*server));
    }
    log_line(false, "remote control: listening on " + bracketed(bound));
    if (!bound.empty()) {
        set_status(Listening{std::move(bound)});
    } else {
        // chosen is not empty here, and an address that did not bind has set failure, so the
        // NoAddress fallback is only a formality.
        set_status(failure.value_or(NoAddress{}));
    }
}

bool RemoteControl::restart_if_moved(const AddressWatch& watch) {
    // Listed before the lock is taken, so a slow listing holds nobody up. links_.adapters
    // therefore has to bear calls from the watch's thread while another thread restarts.
    const std::vector<asio::ip::address> now = listen_addresses("", links_.adapters());
    std::lock_guard lock(server_lock_);
    // A watch that has been replaced must not restart the servers of its successor. It gets false
    // and ends at its next sleep, having been stopped.
    if (watch_.get() != &watch || !listens_everywhere(settings_) || now == addresses_) return false;
    // The watch asking ends by itself; the restart starts the next one.
    watch_.reset();
    restart_server();
    return true;
}

void RemoteControl::server_ended(std::uint64_t generation, const std::string& where) {
    std::lock_guard lock(server_lock_);
    // A server from an earlier start may report late; its failure must not overwrite the status of
    // the current servers.
    if (generation != generation_) return;
    const std::string why = "the listening socket failed";
    log_line(true, "remote control: stopped serving " + where + ": " + why);
    set_status(Failed{why});
}

void RemoteControl::set_status(RemoteStatus status) {
    std::lock_guard lock(status_lock_);
    status_ = std::move(status);
}

RemoteStatus RemoteControl::status() const {
    std::lock_guard lock(status_lock_);
    // No status is set until the first settings are applied; until then the remote counts as off.
    return status_.value_or(StatusOff{});
}

std::vector<std::string> RemoteControl::status_sorted() const {
    const RemoteStatus now = status();
    const auto* listening = std::get_if<Listening>(&now);
    if (listening == nullptr) return {};
    std::vector<asio::ip::tcp::endpoint> sockets = listening->sockets;
    std::ranges::stable_sort(sockets, {}, [](const auto& socket) { return address_rank(socket.address()); });
    std::vector<std::string> pages;
    for (const auto& socket : sockets) pages.push_back(page_address(socket));
    return pages;
}

std::optional<std::string> RemoteControl::fingerprint() const {
    std::lock_guard lock(status_lock_);
    return fingerprint_;
}

std::uint64_t RemoteControl::generation() const {
    // Unlike status(), this waits for a restart in progress.
    std::lock_guard lock(server_lock_);
    return generation_;
}

std::expected<std::string, std::string> RemoteControl::new_pairing_code() {
    std::lock_guard lock(pairing_lock_);
    return pairing_.new_code();
}

PairingStatus RemoteControl::pairing_status() const {
    std::lock_guard lock(pairing_lock_);
    // Both values are taken under one lock, so they belong to the same moment.
    return {pairing_.current(), pairing_.paired()};
}

void RemoteControl::cancel_pairing() {
    std::lock_guard lock(pairing_lock_);
    pairing_.cancel();
}

PairOutcome RemoteControl::check_pairing_code(std::string_view typed, const std::string& address) {
    std::lock_guard lock(pairing_lock_);
    return pairing_.check(typed, address);
}

void RemoteControl::note_paired(std::string name) {
    std::lock_guard lock(pairing_lock_);
    pairing_.note_paired(std::move(name));
}

std::vector<Device> RemoteControl::devices() const {
    // Reads the published copy, so that it need not wait for work on devices_ under devices_lock_.
    std::lock_guard lock(shown_devices_lock_);
    return shown_devices_;
}

// Call with devices_lock held, after the change to devices_; it comes back unlocked, so the caller
// must not touch devices_ afterwards.
void RemoteControl::show_devices(std::unique_lock<std::mutex>& devices_lock) {
    std::vector<Device> list = devices_.list();
    const std::uint64_t version = ++devices_version_;
    devices_lock.unlock();
    std::lock_guard lock(shown_devices_lock_);
    // Between the two locks another thread may overtake. If version 5 is published first, version
    // 4 arrives late and is dropped, so the shown list never goes back.
    if (version <= shown_version_) return;
    shown_devices_ = std::move(list);
    shown_version_ = version;
}

void RemoteControl::forget_device(const std::string& id) {
    std::unique_lock lock(devices_lock_);
    if (!devices_.forget(id)) return;
    show_devices(lock);
}

std::optional<Device> RemoteControl::check_token(std::string_view token) {
    std::unique_lock lock(devices_lock_);
    std::optional<Device> device = devices_.check_token(token);
    // A refused token publishes nothing; an accepted one publishes the list again.
    if (!device) return device;
    show_devices(lock);
    return device;
}

std::expected<std::pair<Device, std::string>, std::string> RemoteControl::add_device(std::string_view name) {
    std::unique_lock lock(devices_lock_);
    auto added = devices_.add(name);
    if (!added) return added;
    show_devices(lock);
    return added;
}

TextsAnswer RemoteControl::texts(const std::string& languages) const {
    // links_.texts may be left unset, which gives an empty TextsAnswer. It is called with no lock
    // held, so calls can overlap.
    return links_.texts ? links_.texts(languages) : TextsAnswer{};
}

}  // namespace harvel::remote
