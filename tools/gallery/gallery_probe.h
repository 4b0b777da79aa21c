#pragma once
// The quick question whether gallery-dl has an extractor for an address:
// "--extractor-info" run to its end within 30 seconds. Blocks the caller.

#include <chrono>
#include <expected>
#include <string_view>

#include "tools/installed.h"
#include "tools/proc/apply_network.h"
#include "tools/proc/proc_error.h"

namespace harvel::tools {

inline constexpr std::chrono::seconds gallery_probe_limit{30};

// False when gallery-dl says it has no extractor for the address; any
// other failure of the run is the error.
std::expected<bool, ProcError> gallery_dl_supports(const Installed& program, std::string_view address,
                                                   const ToolNetworkSettings& network);

}  // namespace harvel::tools
