// The attempt closes its connection at once: all that is kept is whether the
// candidate could be reached.

#include "engine/dns/connect_attempt.h"

#include "engine/dns/detail/tcp_connect.h"

namespace harvel::engine {

asio::awaitable<std::optional<std::uint64_t>> connect_attempt(AdapterBinding binding,
                                                              asio::ip::tcp::endpoint target,
                                                              std::uint64_t candidate) {
    auto connecting = detail::connect_through_binding(std::move(binding), target);
    auto socket = co_await std::move(connecting);
    if (!socket) co_return std::nullopt;
    asio::error_code ignored;
    (*socket)->close(ignored);
    co_return candidate;
}

}  // namespace harvel::engine
