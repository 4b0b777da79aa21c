#pragma once
// The program's update check. This build is a custom one whose updates come
// from elsewhere: the check asks no server and answers at once with the
// sentence that says so, on the runtime's blocking pool as a real check
// would run; the window finds the answer in its slot.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/async/blocking_pool.h"
#include "tools/releases.h"

namespace harvel::app {

// The newest release a check found: newer than this build, or this
// build's own version when it is up to date. This build's check never
// gives one.
struct UpdateOffer {
    std::string version;
    std::string date;   // as shown in "(released {date})"
    std::string notes;  // Markdown
    std::string page;   // the release's web page
    std::vector<tools::Asset> assets{};  // its files, each with its address

    bool operator==(const UpdateOffer&) const = default;
};
using UpdateCheckAnswer = std::expected<UpdateOffer, std::string>;

// What a task's thread threw, as the log and the window tell it.
std::string failure_text(const std::exception_ptr& failure);

// Blocking: the check's answer.
UpdateCheckAnswer update_check();

// The finished check: its answer unchanged, or, when the check's own thread
// failed, a warning in the log and "Harvel hit an internal error".
UpdateCheckAnswer update_check_outcome(std::expected<UpdateCheckAnswer, std::exception_ptr> finished);

// Awaits the check, stores its outcome in the slot and asks for a frame.
asio::awaitable<void> update_check_delivery(engine::BlockingTask<UpdateCheckAnswer> check,
                                            std::shared_ptr<ResultSlot<UpdateCheckAnswer>> slot, WakeFunction wake);

// Starts the check and its delivery; the slot to look into.
std::shared_ptr<ResultSlot<UpdateCheckAnswer>> start_update_check(const asio::any_io_executor& runtime,
                                                                  WakeFunction wake);

}  // namespace harvel::app
