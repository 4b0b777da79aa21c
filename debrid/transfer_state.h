#pragma once
// A transfer held at a service (a web download or a torrent) as the flows
// judge it while they poll: still in progress, ready to download, or
// failed with the reason.

#include <optional>
#include <string>
#include <variant>

#include "debrid/outcome.h"

namespace harvel::debrid {

struct InProgress {
    std::string status;             // the service's word for the stage
    std::optional<float> fraction;  // 0 to 1, when the service tells
    bool operator==(const InProgress&) const = default;
};

struct Ready {
    bool operator==(const Ready&) const = default;
};

struct TransferFailed {
    DebridError error;
    bool operator==(const TransferFailed&) const = default;
};

using TransferState = std::variant<InProgress, Ready, TransferFailed>;

}  // namespace harvel::debrid
