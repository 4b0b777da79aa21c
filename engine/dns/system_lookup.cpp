// The look-up through asio's resolver, without the address-configured flag,
// which would hide every answer on a computer with loopback addresses only.

#include "engine/dns/system_lookup.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>


namespace harvel::engine {

asio::awaitable<std::expected<std::vector<asio::ip::address>, std::error_code>> system_lookup(
    std::string host, std::uint16_t port) {
    asio::ip::tcp::resolver resolver(co_await asio::this_coro::executor);
    // No address_configured flag: on a computer whose only addresses are
    // loopback ones it would hide every answer, "localhost" included.
    auto [error, results] = co_await resolver.async_resolve(
        host, std::to_string(port), asio::ip::resolver_base::numeric_service,
        asio::experimental::as_tuple(asio::use_awaitable));
    if (error) co_return std::unexpected(std::error_code(error));
    std::vector<asio::ip::address> addresses;
    for (const auto& entry : results) addresses.push_back(entry.endpoint().address());
    co_return addresses;
}

}  // namespace harvel::engine
