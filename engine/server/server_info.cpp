// Facts noted from answers, the first answer's only when asked, and the
// snapshot's round trip: half the fastest set-up over TLS, all of it without.

#include "engine/server/server_info.h"

#include "engine/server/cdn.h"

namespace harvel::engine {

void ServerInfo::set_proxied(bool proxied) {
    std::lock_guard lock(mutex_);
    proxied_ = proxied;
}

void ServerInfo::note_connect_time(std::chrono::nanoseconds duration) {
    std::lock_guard lock(mutex_);
    if (!fastest_ || duration < *fastest_) fastest_ = duration;
}

namespace {

std::optional<std::string> cdn_of(const ResponseHead& answer) {
    if (const auto network = recognise_cdn(answer.headers)) return std::string(*network);
    return std::nullopt;
}

}  // namespace

void ServerInfo::note_answer(const ResponseHead& answer) {
    auto cdn = cdn_of(answer);
    std::lock_guard lock(mutex_);
    note_locked(answer.remote_ip, answer.url.scheme() == "https", std::move(cdn));
}

void ServerInfo::note_first_answer(const ResponseHead& answer) {
    auto cdn = cdn_of(answer);
    std::lock_guard lock(mutex_);
    if (!identified_) note_locked(answer.remote_ip, answer.url.scheme() == "https", std::move(cdn));
}

void ServerInfo::note_locked(std::optional<std::string> address, bool https,
                             std::optional<std::string> cdn) {
    if (address) address_ = std::move(address);
    https_ = https;
    identified_ = true;
    if (cdn) cdn_ = std::move(cdn);
}

std::optional<ServerSnapshot> ServerInfo::snapshot() const {
    std::lock_guard lock(mutex_);
    if (!identified_ || (!fastest_ && !address_)) return std::nullopt;
    ServerSnapshot copy;
    // Over TLS the set-up takes two round trips (TCP, then the handshake).
    if (fastest_) copy.rtt = https_ ? *fastest_ / 2 : *fastest_;
    copy.cdn = cdn_;
    copy.proxied = proxied_;
    copy.address = address_;
    return copy;
}

}  // namespace harvel::engine
