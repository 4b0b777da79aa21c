#include "remote/tls/https_server.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/net/listen_socket.h"
#include "remote/http/host_rules.h"
#include "remote/http/routes.h"
#include "remote/lib/addresses.h"
#include "remote/tls/connection.h"
#include "remote/tls/connection_pool.h"
#include "remote/tls/request_loop.h"

namespace harvel::remote {

namespace {

// As many connections as the system queues for a socket before they are
// accepted.
constexpr int backlog = 5;

// Errors of accept that say the listening socket itself is gone.
bool socket_gone(int error) { return error == EBADF || error == EINVAL || error == ENOTSOCK; }

}  // namespace

// Our accept loop, connection hook and request loop on a socket of our
// own.
class HttpsServer::Impl final {
public:
    Impl(engine::SocketHandle socket, std::shared_ptr<SSL_CTX> tls, std::shared_ptr<const ServerState> state)
        : limits_(tls::connection_limits()), router_(state), listening_(socket.release()), pool_(limits_.connections) {
        setting_.tls = std::move(tls);
        setting_.answered = [hosts = state->hosts](std::string_view host) { return is_answered_host(host, hosts); };
        setting_.limits = limits_;
    }

    void start(std::uint16_t port, Ended ended, std::string where) {
        setting_.port = port;
        thread_ = std::thread([this, ended = std::move(ended), where = std::move(where)] {
            ::pthread_setname_np(::pthread_self(), "remote server");
            if (!accept_loop()) ended(where);
        });
    }

    void stop() {
        {
            std::lock_guard lock(lock_);
            if (stopping_) return;
            stopping_ = true;
            if (!closed_) ::shutdown(listening_, SHUT_RDWR);
        }
        woken_.notify_all();
        pool_.close();
        std::unique_lock lock(lock_);
        woken_.wait(lock, [this] { return closed_; });
    }

    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    void serve(int socket) {
        tls::handle_connection(socket, setting_,
                               [this](tls::IdleTimeout& stream) { tls::serve_requests(stream, router_, limits_); });
    }

    bool stopping() {
        std::lock_guard lock(lock_);
        return stopping_;
    }

    // False when the listening socket failed under it.
    bool accept_loop() {
        const int listening = listening_;
        bool failed = false;
        while (pool_.take_place()) {
            pollfd one{listening, POLLIN, 0};
            ::poll(&one, 1, -1);
            if (stopping()) {
                pool_.give_back();
                break;
            }
            const int socket = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket >= 0) {
                pool_.run([this, socket] { serve(socket); });
                continue;
            }
            const int error = errno;
            pool_.give_back();
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) continue;
            if (socket_gone(error)) {
                failed = !stopping();
                break;
            }
            std::unique_lock lock(lock_);
            woken_.wait_for(lock, limits_.accept_pause, [this] { return stopping_; });
        }
        {
            std::lock_guard lock(lock_);
            ::close(listening);
            listening_ = -1;
            closed_ = true;
        }
        woken_.notify_all();
        return !failed;
    }

    tls::ConnectionLimits limits_;
    tls::ConnectionSetting setting_;
    Router router_;
    int listening_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool stopping_ = false;
    bool closed_ = false;
    std::thread thread_;
    // Last, so its connections end before the rest goes.
    tls::ConnectionPool pool_;
};

std::expected<std::shared_ptr<HttpsServer>, BindFailure> HttpsServer::run_server(
    const asio::ip::address& address, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
    std::shared_ptr<const ServerState> state, Ended ended) {
    if (!tls) return std::unexpected(BindFailure{false, "TLS could not be set up"});
    auto socket = engine::listen_on({address, port}, backlog);
    if (!socket) return std::unexpected(BindFailure{socket.error() == std::errc::address_in_use, socket.error().message()});
    const auto local = engine::bound_endpoint(socket->fd());
    if (!local) return std::unexpected(BindFailure{false, local.error().message()});
    auto impl = std::make_shared<Impl>(std::move(*socket), std::move(tls), std::move(state));
    std::shared_ptr<HttpsServer> server(new HttpsServer());
    server->impl_ = impl;
    server->local_ = *local;
    impl->start(local->port(), std::move(ended), socket_text(*local));
    return server;
}

void HttpsServer::stop() {
    if (!impl_) return;
    impl_->stop();
    // The accept loop has ended; the connections end in their own time,
    // waited for where no caller waits for them.
    std::thread([impl = std::move(impl_)] { impl->join(); }).detach();
}

HttpsServer::~HttpsServer() { stop(); }

}  // namespace harvel::remote
