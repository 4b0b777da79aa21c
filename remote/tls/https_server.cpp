#include "remote/tls/https_server.h"

#include <httplib.h>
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

namespace harvel::remote {

namespace {

// cpp-httplib tells only that a bind failed; a bind of our own on the same
// address and port tells why.
BindFailure why_not_bound(const asio::ip::address& address, std::uint16_t port) {
    const std::error_code error = engine::bind_error({address, port});
    return {error == std::errc::address_in_use, error.message()};
}

// Errors of accept that say the listening socket itself is gone.
bool socket_gone(int error) { return error == EBADF || error == EINVAL || error == ENOTSOCK; }

}  // namespace

// cpp-httplib's server with its routing and request parsing, and a
// connection hook and accept loop of our own.
class HttpsServer::Impl final : public httplib::Server {
public:
    Impl(std::shared_ptr<SSL_CTX> tls, const std::vector<std::string>& hosts)
        : limits_(tls::connection_limits()), pool_(limits_.connections) {
        setting_.tls = std::move(tls);
        setting_.answered = [hosts](std::string_view host) { return is_answered_host(host, hosts); };
        setting_.limits = limits_;
        // Only what the answers' Keep-Alive header tells clients.
        set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.idle).count());
    }

    std::expected<asio::ip::tcp::endpoint, std::error_code> bound_endpoint() const {
        return engine::bound_endpoint(svr_sock_);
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
            if (!closed_) ::shutdown(svr_sock_, SHUT_RDWR);
        }
        woken_.notify_all();
        pool_.close();
        std::unique_lock lock(lock_);
        woken_.wait(lock, [this] { return closed_; });
    }

    // For a bound socket that is not served after all.
    void close_unserved() {
        ::close(svr_sock_);
        svr_sock_ = -1;
    }

    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        tls::handle_connection(socket, setting_, [this](tls::IdleTimeout& stream) { serve_requests(stream); });
        return true;
    }

    // Keep-alive without a count: the stream's limits end a connection.
    // A head the library could not parse has been refused, and the
    // connection ends with that refusal; one past a limit ends at once.
    void serve_requests(tls::IdleTimeout& stream) {
        for (;;) {
            stream.expect_request();
            bool parsed = false;
            bool closed = false;
            const bool served = process_request(stream, false, closed, [&](httplib::Request&) {
                parsed = true;
                stream.head_read();
            });
            if (!served || !parsed || closed || !stream.failure().empty()) return;
        }
    }

    bool stopping() {
        std::lock_guard lock(lock_);
        return stopping_;
    }

    // False when the listening socket failed under it.
    bool accept_loop() {
        const int listening = svr_sock_;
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
                pool_.run([this, socket] { process_and_close_socket(socket); });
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
            svr_sock_ = -1;
            closed_ = true;
        }
        woken_.notify_all();
        return !failed;
    }

    tls::ConnectionLimits limits_;
    tls::ConnectionSetting setting_;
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
    auto impl = std::make_shared<Impl>(std::move(tls), state->hosts);
    impl->set_socket_options(engine::reuse_address_only);
    install_routes(*impl, std::move(state));
    const std::string host = address.to_string();
    const bool bound = port == 0 ? impl->bind_to_any_port(host) > 0 : impl->bind_to_port(host, port);
    if (!bound) return std::unexpected(why_not_bound(address, port));
    const auto local = impl->bound_endpoint();
    if (!local) {
        impl->close_unserved();
        return std::unexpected(BindFailure{false, local.error().message()});
    }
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
