// Premiumize's word on a transfer from its status; a ready one's files
// need another request.

#include <string>

#include "debrid/services/premiumize/records.h"

namespace harvel::debrid::premiumize {

TransferState premiumize_transfer_step(const PmTransfer& transfer) {
    const std::string& status = transfer.status;
    if (status == "finished" || status == "seeding") return Ready{};
    if (status == "error" || status == "banned" || status == "timeout" || status == "deleted") {
        if (transfer.message && !transfer.message->empty())
            return TransferFailed{other_error(*transfer.message)};
        return TransferFailed{other_error(status)};
    }
    std::optional<float> fraction;
    if (transfer.progress) fraction = static_cast<float>(*transfer.progress);
    return InProgress{.status = status, .fraction = fraction};
}

}  // namespace harvel::debrid::premiumize
