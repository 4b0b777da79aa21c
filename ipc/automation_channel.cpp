// Admitting peers: loopback ones only; past the eighth, the oldest that has
// not proved the token is closed for the newcomer, or the newcomer is told
// "busy"; and ipc.json written before the accept thread takes over the
// listener.

#include "ipc/automation_channel.h"

#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "ipc/connection.h"
#include "ipc/data_dir.h"
#include "ipc/data_files.h"
#include "ipc/detail/connection_slots.h"
#include "ipc/detail/log.h"
#include "ipc/detail/socket.h"
#include "ipc/endpoint.h"
#include "ipc/token.h"

namespace harvel::ipc {

namespace {

constexpr const char* accept_thread_name = "qrv-ipc";
constexpr const char* connection_thread_name = "qrv-ipc-conn";

// Threads of connections closed to make room end as soon as they see the
// close; this bounds how many may still be ending at once.
constexpr unsigned thread_limit = 2 * live_connection_limit;
// How long a refused peer is given to read "busy" and close: a client on
// this machine does within a few milliseconds; the accept thread waits.
constexpr std::chrono::milliseconds refusal_linger{100};

// What every connection thread of one endpoint shares.
struct EndpointShared {
    std::string token;
    Wake wake;
    detail::ConnectionSlots slots{live_connection_limit};
    std::atomic<unsigned> threads{0};
};

bool is_loopback(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
        return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
    }
    return false;
}

void serve_and_close(detail::Socket stream, detail::ConnectionSlots::SlotId slot,
                     std::shared_ptr<EndpointShared> shared, RequestSender requests) {
    ::pthread_setname_np(::pthread_self(), connection_thread_name);
    ConnectionNotes notes{[&] { shared->slots.heard(slot); }, [&] { return shared->slots.proven(slot); }};
    serve_connection(stream.get(), shared->token, requests, shared->wake, notes);
    shared->slots.release(slot);
    stream = detail::Socket();
    shared->threads.fetch_sub(1);
}

// Told to the peer so that its client says "busy", not "not Harvel". What
// the peer sends meanwhile (its hello) is read until it closes, for a short
// while: a close with bytes unread resets the connection, and the line
// would be lost on its way.
void refuse_busy(const detail::Socket& stream, std::string_view why) {
    (void)detail::write_all(stream.get(), std::string(answer_busy) + '\n');
    ::shutdown(stream.get(), SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + refusal_linger;
    char unread[4096];
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        pollfd peer{stream.get(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (::poll(&peer, 1, static_cast<int>(left.count()) + 1) <= 0) break;
        if (::recv(stream.get(), unread, sizeof unread, MSG_DONTWAIT) <= 0) break;
    }
    detail::log_refusal(why);
}

void admit(detail::Socket stream, const std::shared_ptr<EndpointShared>& shared,
           const RequestSender& requests) {
    if (shared->threads.fetch_add(1) >= thread_limit) {
        shared->threads.fetch_sub(1);
        refuse_busy(stream, "connections closed to make room are still ending");
        return;
    }
    const auto taken = shared->slots.take(stream.get());
    if (!taken) {
        shared->threads.fetch_sub(1);
        refuse_busy(stream, "every slot holds a connection that proved the token");
        return;
    }
    if (taken->made_room) detail::log_refusal("closed to make room: the token was not proven");
    // Held as a number until the thread runs, so a thread that cannot be
    // made leaves the stream open for its answer.
    const int handle = stream.release();
    try {
        std::thread([handle, id = taken->id, shared, requests] {
            serve_and_close(detail::Socket(handle), id, shared, requests);
        }).detach();
    } catch (const std::system_error&) {
        shared->slots.release(taken->id);
        shared->threads.fetch_sub(1);
        refuse_busy(detail::Socket(handle), "no thread could serve the connection");
    }
}

std::expected<void, i18n::IoError> announce(std::uint16_t port, const std::string& token) {
    auto path = endpoint_path();
    if (!path) return {};  // nobody can find the endpoint, but it listens
    if (auto made = create_private_folders(path->parent_path()); !made) {
        return std::unexpected(made.error());
    }
    auto text = endpoint_json(Endpoint{port, token, static_cast<std::uint32_t>(::getpid())});
    if (!text) return std::unexpected(i18n::IoError::from_errno(EILSEQ));
    return write_atomic(*path, *text);
}

}  // namespace

void automation_accept_loop(int listener, std::string token, RequestSender requests, Wake wake) {
    auto shared = std::make_shared<EndpointShared>();
    shared->token = std::move(token);
    shared->wake = std::move(wake);
    detail::Socket listening(listener);
    for (;;) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int accepted =
            ::accept4(listening.get(), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (accepted < 0) {
            if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK) return;  // no listener left
            continue;
        }
        detail::Socket stream(accepted);
        if (size > sizeof peer || !is_loopback(peer)) continue;
        admit(std::move(stream), shared, requests);
    }
}

std::expected<void, i18n::IoError> start_automation_channel(RequestSender requests, Wake wake) {
    auto listener = detail::listen_loopback();
    if (!listener) return std::unexpected(i18n::IoError::from_errno(listener.error()));
    std::string token = new_token();
    if (auto announced = announce(listener->port, token); !announced) {
        return std::unexpected(announced.error());
    }
    try {
        std::thread([handle = listener->socket.get(), token = std::move(token),
                     requests = std::move(requests), wake = std::move(wake)]() mutable {
            ::pthread_setname_np(::pthread_self(), accept_thread_name);
            automation_accept_loop(handle, std::move(token), std::move(requests), std::move(wake));
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(i18n::IoError::from_code(error.code()));
    }
    listener->socket.release();  // the accept thread owns it now
    return {};
}

}  // namespace harvel::ipc
