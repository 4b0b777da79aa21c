#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {

asio::awaitable<void> cancel_when_due(asio::steady_timer& timer, engine::CancellationToken cancel) {
    auto [error] = co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
    if (!error) cancel.cancel();
}

}  // namespace harvel::tools::manifest
