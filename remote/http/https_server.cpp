#include "remote/http/https_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/net/listen_socket.h"
#include "remote/http/routes.h"
#include "remote/lib/addresses.h"

namespace harvel::remote {

namespace {

// cpp-httplib tells only that a bind failed; a bind of our own on the same
// address and port tells why.
BindFailure why_not_bound(const asio::ip::address& address, std::uint16_t port) {
    const std::error_code error = engine::bind_error({address, port});
    return {error == std::errc::address_in_use, error.message()};
}

}  // namespace

class HttpsServer::Impl final : public httplib::SSLServer {
public:
    explicit Impl(std::shared_ptr<SSL_CTX> tls)
        : httplib::SSLServer([tls](SSL_CTX& context) {
              // The stored configuration's certificate and key; the rest
              // is the library's defaults, as in the stored one.
              return SSL_CTX_use_certificate(&context, SSL_CTX_get0_certificate(tls.get())) == 1 &&
                     SSL_CTX_use_PrivateKey(&context, SSL_CTX_get0_privatekey(tls.get())) == 1;
          }) {}

    std::expected<asio::ip::tcp::endpoint, std::error_code> bound_endpoint() const {
        return engine::bound_endpoint(svr_sock_);
    }

    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> finished{false};
};

std::expected<std::shared_ptr<HttpsServer>, BindFailure> HttpsServer::start(
    const asio::ip::address& address, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
    std::shared_ptr<const ServerState> state, Ended ended) {
    auto impl = std::make_shared<Impl>(std::move(tls));
    if (!impl->is_valid()) return std::unexpected(BindFailure{false, "TLS could not be set up"});
    impl->set_socket_options(engine::reuse_address_only);
    install_routes(*impl, std::move(state));
    const std::string host = address.to_string();
    const bool bound = port == 0 ? impl->bind_to_any_port(host) > 0 : impl->bind_to_port(host, port);
    if (!bound) return std::unexpected(why_not_bound(address, port));
    const auto local = impl->bound_endpoint();
    if (!local) {
        impl->stop();
        return std::unexpected(BindFailure{false, local.error().message()});
    }
    std::shared_ptr<HttpsServer> server(new HttpsServer());
    server->impl_ = impl;
    server->local_ = *local;
    impl->thread = std::thread([impl = impl.get(), ended = std::move(ended), where = socket_text(*local)] {
        ::pthread_setname_np(::pthread_self(), "remote server");
        const bool served = impl->listen_after_bind();
        impl->finished = true;
        if (!served && !impl->stopping) ended(where);
    });
    // cpp-httplib's stop() does nothing until the server runs, so the
    // server is running before anyone may stop it.
    while (!impl->is_running() && !impl->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server;
}

void HttpsServer::stop() {
    if (!impl_ || impl_->stopping.exchange(true)) return;
    impl_->stop();
    // The server's connections end in their own time; their thread is
    // joined where no caller waits for it.
    std::thread([impl = impl_] {
        if (impl->thread.joinable()) impl->thread.join();
    }).detach();
}

HttpsServer::~HttpsServer() { stop(); }

}  // namespace harvel::remote
