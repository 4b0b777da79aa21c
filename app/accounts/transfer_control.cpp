/*
 * Runs the TorBox clean-up for one removed link on the given executor, while the caller goes on
 * without its result.
 */
#include "app/accounts/transfer_control.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <utility>

#include "debrid/host_lists.h"
#include "debrid/services/torbox/cleanup.h"
#include "logging/logger.h"

namespace harvel::app::accounts {
namespace {

// Takes both by value so that they live in the coroutine's own frame: the caller has usually
// returned before the service answers, and references would dangle.
asio::awaitable<void> control_task(debrid::AccountRegistry registry, engine::Url link) {
    auto forgetting = debrid::forget_torbox_link(std::move(registry), std::move(link));
    const auto failure = co_await std::move(forgetting);
    if (failure) {
        logging::logger("harvel::app")
            ->warn("debrid: the link stays in the service's list: {}", debrid::failure_debug_text(*failure));
    }
}

}  // namespace

void debrid_transfer_control(const asio::any_io_executor& runtime, debrid::AccountRegistry registry, engine::Url link) {
    asio::co_spawn(runtime, control_task(std::move(registry), std::move(link)), asio::detached);
}

}  // namespace harvel::app::accounts
