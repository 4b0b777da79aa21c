/*
 * Listens on a loopback port of the system's choosing and hands each accepted connection to
 * relay_connection. Relay::start prepares the password, runtime, socket and shared state in turn
 * and spawns accept_loop last, since the loop may then run on another thread. The Relay and the
 * loop hold the same RelayShared, and network_changed raises the watch in it.
 */
#include "tools/relay/tool_relay.h"

#include <fcntl.h>
#include <openssl/rand.h>

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>
#include <future>

#include "engine/async/runtime.h"
#include "tools/relay/relay_shared.h"

namespace harvel::tools::relay {
namespace {

using asio::ip::tcp;
constexpr auto tuple = asio::experimental::as_tuple(asio::use_awaitable);

// RAND_bytes succeeds only with 1; any other result gives none, so the zero-filled array never
// becomes a password. Each byte gives two digits, high half first: 0x4f becomes "4f".
std::optional<std::string> random_password() {
    std::array<unsigned char, 18> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

bool is_loopback_peer(const tcp::endpoint& peer) {
    const auto address = peer.address();
    if (address.is_v4()) return address.to_v4().to_bytes()[0] == 127;
    return address.to_v6() == asio::ip::address_v6::loopback();
}

// The tools the program starts must not inherit the relay's sockets.
void close_on_exec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// The coroutine owns the acceptor, so the listening socket lasts as long as its frame; the loop
// has no exit of its own.
asio::awaitable<void> accept_loop(tcp::acceptor acceptor, std::shared_ptr<RelayShared> shared) {
    const auto executor = acceptor.get_executor();
    while (true) {
        // Each connection on a strand of its own.
        const auto strand = asio::make_strand(executor);
        auto [error, client] = co_await acceptor.async_accept(strand, tuple);
        if (error) {
            // An accept that fails at once, as when descriptors run out, would otherwise spin the
            // loop.
            asio::steady_timer pause(executor, std::chrono::milliseconds(50));
            co_await pause.async_wait(tuple);
            continue;
        }
        close_on_exec(client.native_handle());
        asio::error_code peer_error;
        const tcp::endpoint peer = client.remote_endpoint(peer_error);
        // Another local user must not hold the program's descriptors with
        // connections that never log in.
        if (peer_error || !is_loopback_peer(peer) || shared->unproven.load() >= max_unproven) {
            client.close(peer_error);
            continue;
        }
        // Raised before the spawn, so the next turn counts this connection even if its coroutine
        // has not run yet.
        shared->unproven.fetch_add(1);
        asio::co_spawn(client.get_executor(), relay_connection(std::move(client), shared), asio::detached);
    }
}

}  // namespace

std::expected<std::unique_ptr<Relay>, std::string> Relay::start(NetworkSource source) {
    std::unique_ptr<Relay> relay(new Relay);
    auto password = random_password();
    if (!password) return std::unexpected("no random numbers");
    relay->password_ = std::move(*password);
    auto runtime = engine::Runtime::start(2, "qrv-relay");
    if (!runtime) return std::unexpected(runtime.error());
    relay->runtime_ = std::move(*runtime);
    asio::error_code error;
    tcp::acceptor acceptor(relay->runtime_->executor());
    const tcp::endpoint local(asio::ip::address_v4::loopback(), 0);
    acceptor.open(local.protocol(), error);
    // Once error is set the later steps are skipped, so the first failure is the one returned.
    if (!error) close_on_exec(acceptor.native_handle());
    if (!error) acceptor.bind(local, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    // The bind asked for port 0, so the real port can only be read back here.
    if (!error) relay->address_ = acceptor.local_endpoint(error);
    if (error) return std::unexpected(error.message());
    relay->shared_ = std::make_shared<RelayShared>();
    relay->shared_->password = relay->password_;
    relay->shared_->network = std::move(source);
    asio::co_spawn(relay->runtime_->executor(), accept_loop(std::move(acceptor), relay->shared_), asio::detached);
    return relay;
}

// The runtime goes first, while the relay's other members still exist; it is null when start
// failed early.
Relay::~Relay() { runtime_.reset(); }

void Relay::network_changed() { shared_->watch.raise(); }

}  // namespace harvel::tools::relay
