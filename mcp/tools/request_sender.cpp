// The channel's client keeps nothing between calls, so one sender serves
// every blocking worker without a lock.

#include "mcp/tools/request_sender.h"

#include "ipc/client.h"

namespace harvel::mcp {

RequestSender channel_sender() {
    return std::make_shared<const std::function<SenderOutcome(const ipc::IpcRequest&)>>(
        [](const ipc::IpcRequest& request) -> SenderOutcome {
            auto answer = ipc::exchange(request, ipc::answer_wait);
            if (!answer) return std::unexpected(std::move(answer.error()));
            return std::move(*answer);
        });
}

}  // namespace harvel::mcp
