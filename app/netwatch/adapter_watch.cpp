/*
 * Listens for kernel network messages on a thread of its own and, separately, lists the adapters
 * that are usable. The thread starts only after the socket is bound, and it loops until the
 * destructor signals the stop descriptor. Messages are reduced to a counter step and a call to the
 * wake function, so a reader compares the counter and then lists the adapters anew. The wake
 * function runs on the watching thread and must be fit to be called from there.
 */
#include "app/netwatch/adapter_watch.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "logging/logger.h"

namespace harvel::app {
namespace {

// Links (their carrier too), addresses and routes: a pulled cable or a new
// router changes no address.
constexpr unsigned watched_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE |
                                    RTMGRP_IPV6_ROUTE;

// Switched on and with a carrier: IFF_RUNNING is the kernel's operational
// state, which a link message announces each time the carrier comes or goes.
bool is_up(int probe, const std::string& name) {
    ifreq request{};
    // The kernel's name field has 16 bytes including the closing zero: a name of 15 characters
    // fits, one of 16 is refused. The zeroed request supplies the terminator.
    if (name.size() >= sizeof(request.ifr_name)) return false;
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    constexpr int wanted = IFF_UP | IFF_RUNNING;
    return ::ioctl(probe, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & wanted) == wanted;
}

}  // namespace

std::unique_ptr<AdapterWatch> AdapterWatch::start(std::function<void()> wake) {
    // Non-blocking mode is what lets run drain the socket: a blocking read after the last message
    // would hang there and miss the stop signal.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) {
        logging::logger("harvel::app")->warn("netwatch: no netlink socket: {}", std::strerror(errno));
        return nullptr;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = watched_groups;
    const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        logging::logger("harvel::app")->warn("netwatch: the adapters can't be watched: {}", std::strerror(errno));
        ::close(fd);
        if (stop >= 0) ::close(stop);
        return nullptr;
    }
    // From here the object owns both descriptors. If the thread can't start, its destructor closes
    // them and skips the join.
    std::unique_ptr<AdapterWatch> watch(new AdapterWatch(fd, stop, std::move(wake)));
    try {
        watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
    } catch (const std::system_error& error) {
        logging::logger("harvel::app")->warn("netwatch: no thread: {}", error.what());
        return nullptr;
    }
    return watch;
}

AdapterWatch::AdapterWatch(int socket, int stop, std::function<void()> wake)
    : socket_(socket), stop_(stop), wake_(std::move(wake)) {}

AdapterWatch::~AdapterWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)::write(stop_, &one, sizeof(one));
        // The join must come before the descriptors are closed, since the thread polls and reads
        // them until it returns.
        thread_.join();
    }
    ::close(socket_);
    ::close(stop_);
}

void AdapterWatch::run() {
    ::pthread_setname_np(::pthread_self(), "netwatch");
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    for (;;) {
        std::array<pollfd, 2> waits{{{socket_, POLLIN, 0}, {stop_, POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents != 0) return;
        bool changed = false;
        // Reads until nothing is waiting, so a burst is reported once: three queued messages raise
        // the counter by 1 and wake once.
        for (;;) {
            const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
            if (got < 0) {
                // A full socket buffer lost messages: something changed all the same.
                if (errno == ENOBUFS) changed = true;
                if (errno == EINTR || errno == ENOBUFS) continue;
                break;
            }
            // Each message is a change of a link or an address; their content
            // is read again from the listing.
            const auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data());
            // One read can carry several messages; the remaining byte count stops the walk at the
            // end or at a truncated message.
            for (auto left = static_cast<int>(got); mnl_nlmsg_ok(message, left);
                 message = mnl_nlmsg_next(message, &left)) {
                if (message->nlmsg_type != NLMSG_ERROR && message->nlmsg_type != NLMSG_DONE) changed = true;
            }
        }
        if (changed) {
            // The counter moves before the wake, so whoever is woken already sees the new value.
            changes_.fetch_add(1);
            if (wake_) wake_();
        }
    }
}

std::vector<engine::NetAdapter> adapters_up() {
    auto adapters = engine::list_adapters();
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The socket serves only to ask for interface flags. Without it the list is returned
    // unfiltered, adapters that are down included.
    if (probe < 0) return adapters;
    std::erase_if(adapters, [probe](const engine::NetAdapter& adapter) { return !is_up(probe, adapter.name); });
    ::close(probe);
    return adapters;
}

}  // namespace harvel::app
