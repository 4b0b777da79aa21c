#include "remote/tls/https_server.h"

#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/net/listen_socket.h"
#include "engine/serving/accept_loop.h"
#include "engine/serving/request_loop.h"
#include "remote/http/host_rules.h"
#include "remote/http/routes.h"
#include "remote/lib/addresses.h"
#include "remote/tls/connection.h"

namespace harvel::remote {

namespace {

// As many connections as the system queues for a socket before they are
// accepted.
constexpr int backlog = 5;

}  // namespace

// The shared accept loop, with our connection hook and the shared request
// loop behind it.
class HttpsServer::Impl final {
public:
    Impl(engine::SocketHandle socket, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
         std::shared_ptr<const ServerState> state, Ended ended, std::string where)
        : limits_(tls::connection_limits()),
          router_(state),
          responder_{[this](Request& request) { return router_.answer(request); }, router_.unreadable(),
                     torrent_body_limit},
          setting_{std::move(tls),
                   [hosts = state->hosts](std::string_view host) { return is_answered_host(host, hosts); }, port,
                   limits_},
          loop_(std::move(socket), {limits_.connections, limits_.accept_pause, "remote server", "remote link"},
                [this](int connection) { serve(connection); },
                [ended = std::move(ended), where = std::move(where)](std::error_code) { ended(where); }) {}

    void stop(bool end_connections) { loop_.stop(end_connections); }
    void join() { loop_.join(); }
    bool runs_here() const { return loop_.runs_here(); }
    bool idle() { return loop_.idle(); }

private:
    void serve(int socket) {
        tls::handle_connection(socket, setting_, [this](engine::serving::IdleTimeout& stream) {
            engine::serving::serve_requests(stream, responder_);
        });
    }

    tls::ConnectionLimits limits_;
    Router router_;
    engine::serving::Responder responder_;
    tls::ConnectionSetting setting_;
    // Last, so its connections end before the rest goes.
    engine::serving::AcceptLoop loop_;
};

std::expected<std::shared_ptr<HttpsServer>, BindFailure> HttpsServer::run_server(
    const asio::ip::address& address, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
    std::shared_ptr<const ServerState> state, Ended ended) {
    if (!tls) return std::unexpected(BindFailure{false, "TLS could not be set up"});
    auto socket = engine::listen_on({address, port}, backlog);
    if (!socket) return std::unexpected(BindFailure{socket.error() == std::errc::address_in_use, socket.error().message()});
    const auto local = engine::bound_endpoint(socket->fd());
    if (!local) return std::unexpected(BindFailure{false, local.error().message()});
    std::shared_ptr<HttpsServer> server(new HttpsServer());
    server->impl_ = std::make_shared<Impl>(std::move(*socket), local->port(), std::move(tls), std::move(state),
                                           std::move(ended), socket_text(*local));
    server->local_ = *local;
    return server;
}

void HttpsServer::stop() {
    if (impl_) impl_->stop(false);
}

bool HttpsServer::idle() const { return !impl_ || impl_->idle(); }

HttpsServer::~HttpsServer() {
    if (!impl_) return;
    impl_->stop(true);
    if (!impl_->runs_here()) {
        impl_->join();
        impl_.reset();
        return;
    }
    // The last owner let go on one of the server's own threads, which
    // cannot wait for itself: the rest ends on a thread of its own. The
    // connections were shut down, so it ends at once.
    std::thread([impl = std::move(impl_)] { impl->join(); }).detach();
}

}  // namespace harvel::remote
