// The listener and accepted sockets made close-on-exec by hand, the accept
// loop with its back-off, and the server's face over the shared core.

#include "testing/http_server.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>
#include <thread>

#include "testing/detail/connection.h"
#include "testing/detail/server_core.h"

namespace harvel::testing {

namespace {

using asio::ip::tcp;

// Call it straight after the failing system call, before anything else can change errno.
std::error_code last_error() {
    return {errno, std::system_category()};
}

// Asio opens descriptors without close-on-exec; the listener is made here
// so that no child process a test starts inherits it.
std::expected<tcp::acceptor, std::error_code> listen_on(asio::io_context& context,
                                                        const tcp::endpoint& endpoint) {
    int fd = ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(last_error());
    tcp::acceptor acceptor(context);
    std::error_code ec;
    acceptor.assign(endpoint.protocol(), fd, ec);
    // Until assign succeeds the descriptor belongs to this function and must be closed by hand.
    // Afterwards the acceptor owns it, so the later error returns need no close.
    if (ec) {
        ::close(fd);
        return std::unexpected(ec);
    }
    // Address reuse has an effect only if set before bind. Each step runs only when the one before
    // succeeded, so ec keeps the first failure.
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(SOMAXCONN, ec);
    // Without non-blocking mode, accept_loop's inner loop would block a thread once the queue is
    // empty.
    if (!ec) acceptor.non_blocking(true, ec);
    if (ec) return std::unexpected(ec);
    return acceptor;
}

// accept4 rather than Asio's accept, for close-on-exec from the start.
asio::awaitable<void> accept_loop(tcp::acceptor acceptor,
                                  std::shared_ptr<detail::ServerCore> core) {
    // The cast holds because listen_on builds the acceptor directly on an io_context.
    auto& context = static_cast<asio::io_context&>(acceptor.get_executor().context());
    asio::steady_timer backoff(acceptor.get_executor());
    for (;;) {
        // as_tuple returns the error as a value and does not throw; an error here ends accepting
        // for good.
        auto [ec] = co_await acceptor.async_wait(tcp::acceptor::wait_read,
                                                 asio::experimental::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        // One wake-up may stand for several waiting connections, so this takes them until accept4
        // fails.
        for (;;) {
            int fd =
                ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                // These errors concern a single attempt, and the next connection can be tried at
                // once.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: retrying at once would spin.
                    backoff.expires_after(std::chrono::milliseconds(20));
                    co_await backoff.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
                }
                // An empty queue (EAGAIN) lands here too and leads back to the wait.
                break;
            }
            // Several threads run the context; a strand per connection keeps the handlers of one
            // connection from running at the same time.
            tcp::socket socket(asio::make_strand(context));
            std::error_code assign_ec;
            socket.assign(acceptor.local_endpoint().protocol(), fd, assign_ec);
            if (assign_ec) {
                ::close(fd);
                continue;
            }
            socket.set_option(tcp::no_delay(true), assign_ec);
            std::size_t index = core->connection_opened();
            // Taken before the call below, which moves the socket away in one of its arguments.
            auto executor = socket.get_executor();
            asio::co_spawn(executor, detail::serve_connection(std::move(socket), core, index),
                           asio::detached);
        }
    }
}

// IPv6 needs brackets to set the address apart from the port: ::1 on port 8080 gives "[::1]:8080".
std::string authority_of(const tcp::endpoint& endpoint) {
    auto address = endpoint.address();
    std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

}  // namespace

// Members are destroyed in reverse order: threads first, which must be joined by then, then the
// context with its coroutines, and the core last.
struct HttpServer::Runtime {
    std::shared_ptr<detail::ServerCore> core;
    std::uint16_t port = 0;
    asio::io_context context;
    std::vector<std::thread> threads;
};

HttpServer::HttpServer(std::unique_ptr<Runtime> runtime) : runtime_(std::move(runtime)) {}

std::expected<std::unique_ptr<HttpServer>, std::error_code> HttpServer::start(
    ServerOptions options) {
    std::error_code ec;
    auto address = asio::ip::make_address(options.address, ec);
    if (ec) return std::unexpected(ec);
    // Test traffic stays on this machine.
    if (!address.is_loopback())
        return std::unexpected(std::make_error_code(std::errc::permission_denied));

    auto runtime = std::make_unique<Runtime>();
    auto acceptor = listen_on(runtime->context, tcp::endpoint(address, options.port));
    if (!acceptor) return std::unexpected(acceptor.error());
    // With port 0 the system picks one, so the real port is read back from the socket and used for
    // the authority as well.
    auto bound = acceptor->local_endpoint(ec);
    if (ec) return std::unexpected(ec);
    runtime->port = bound.port();
    runtime->core = std::make_shared<detail::ServerCore>(authority_of(bound));
    // Queued before any thread starts, because run() returns at once when the context has no work.
    asio::co_spawn(runtime->context, accept_loop(std::move(*acceptor), runtime->core),
                   asio::detached);

    // A thread count of 0 still gives one thread.
    for (unsigned i = 0; i < std::max(1u, options.threads); ++i) {
        // The raw pointer stays valid when runtime is moved below, as only the unique_ptr moves,
        // not the Runtime it points to.
        runtime->threads.emplace_back([context = &runtime->context] {
            pthread_setname_np(pthread_self(), "http-test");
            context->run();
        });
    }
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(runtime)));
}

HttpServer::~HttpServer() {
    // Stopping drops every connection mid-flight; destroying the context
    // then frees their coroutines, sockets and timers.
    runtime_->context.stop();
    // Every thread must have left run() before the context is destroyed.
    for (auto& thread : runtime_->threads) thread.join();
}

std::uint16_t HttpServer::port() const {
    return runtime_->port;
}

// The reference is good only while this server lives.
const std::string& HttpServer::authority() const {
    return runtime_->core->authority();
}

// The target is appended unchanged and should start with a slash.
std::string HttpServer::url(std::string_view target) const {
    return "http://" + authority() + std::string(target);
}

// The threads run from start() on, so a path can be added while requests are already being served.
void HttpServer::put(std::string path, Body body) {
    runtime_->core->put(std::move(path), std::move(body));
}

void HttpServer::set_route(std::string path, RouteOptions options) {
    runtime_->core->set_route(std::move(path), std::move(options));
}

void HttpServer::set_request_hook(RequestHook hook) {
    runtime_->core->set_request_hook(std::move(hook));
}

std::vector<RequestRecord> HttpServer::requests() const {
    return runtime_->core->requests();
}

ServerCounters HttpServer::counters() const {
    return runtime_->core->counters();
}

bool HttpServer::wait_until(const std::function<bool(const ServerCounters&)>& done,
                            std::chrono::milliseconds timeout) const {
    return runtime_->core->wait_until(done, timeout);
}

}  // namespace harvel::testing
