#include "cli/stop_request.h"

#include "cli/stop_signals.h"

namespace harvel::cli {

StopRequest::StopRequest(const asio::any_io_executor& executor) : watch_(watch_stop_signals(executor)) {
    // Later signals stay queued in the watch: one request is enough.
    watch_->async_wait([asked = asked_](const std::error_code& error, int) {
        if (!error) asked->store(true);
    });
}

StopRequest::~StopRequest() {
    std::error_code ignored;
    watch_->cancel(ignored);
}

}  // namespace harvel::cli
