// The pool of two threads, made on first use, and the hop there and back
// that brings the parsed page home to the download's strand.

#include "engine/request/detail/gdrive_page_on_pool.h"

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <span>

#include "engine/web/gdrive_hosts.h"

namespace harvel::engine::detail {

namespace {

// Drive pages are rare (one per confirmation hop), so two threads are plenty;
// made on first use and kept until the process ends.
asio::thread_pool& page_pool() {
    static asio::thread_pool pool(2);
    return pool;
}

asio::awaitable<GdrivePage> parse_here(Url final_url, Chunk page) {
    co_return parse_gdrive_page(final_url, std::span<const std::uint8_t>(page));
}

}  // namespace

asio::awaitable<GdrivePage> parse_gdrive_page_on_pool(Url final_url, Chunk page) {
    if (!is_gdrive_url(final_url)) co_return NotGdrivePage{};
    // The answer comes back through this coroutine's own executor (the
    // download's strand).
    auto parsing = asio::co_spawn(page_pool(), parse_here(std::move(final_url), std::move(page)),
                                  asio::use_awaitable);
    co_return co_await std::move(parsing);
}

}  // namespace harvel::engine::detail
