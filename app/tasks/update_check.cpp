/*
 * Takes a fixed answer through a full asynchronous path. The start function creates the slot, puts
 * the check on the blocking pool and spawns the delivery, which awaits the check and turns an
 * answer or an exception into what the slot holds.
 */
#include "app/tasks/update_check.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <stdexcept>

#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::app {

// An exception_ptr can't be looked into directly, so it is rethrown and caught by type. It must
// not be null.
std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "an unknown failure";
    }
}

UpdateCheckAnswer update_check() {
    return std::unexpected(i18n::tr("Updates are managed by Orvanel for this custom build."));
}

UpdateCheckAnswer update_check_outcome(std::expected<UpdateCheckAnswer, std::exception_ptr> finished) {
    // Two levels: the outer one says whether the check threw, the inner one whether it has an
    // offer or a sentence. An inner error counts as an answer here.
    if (finished) return std::move(*finished);
    logging::logger("harvel::help")->warn("the update check stopped: {}", failure_text(finished.error()));
    return std::unexpected(i18n::tr("Harvel hit an internal error"));
}

asio::awaitable<void> update_check_delivery(engine::BlockingTask<UpdateCheckAnswer> check,
                                            std::shared_ptr<ResultSlot<UpdateCheckAnswer>> slot, WakeFunction wake) {
    // The null pointer is a placeholder; both paths below replace it before it is read.
    std::expected<UpdateCheckAnswer, std::exception_ptr> finished = std::unexpected(std::exception_ptr());
    try {
        finished = co_await check.wait();
    } catch (...) {
        finished = std::unexpected(std::current_exception());
    }
    slot->fill_and_wake(update_check_outcome(std::move(finished)), wake);
}

std::shared_ptr<ResultSlot<UpdateCheckAnswer>> start_update_check(const asio::any_io_executor& runtime,
                                                                  WakeFunction wake) {
    auto slot = ResultSlot<UpdateCheckAnswer>::make_empty();
    auto check = engine::start_blocking(engine::blocking_pool(), [] { return update_check(); });
    asio::co_spawn(runtime, update_check_delivery(std::move(check), slot, std::move(wake)), asio::detached);
    return slot;
}

}  // namespace harvel::app
