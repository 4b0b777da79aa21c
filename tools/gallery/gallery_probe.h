#pragma once
// The quick question whether gallery-dl has an extractor for an address:
// "--extractor-info" run to its end within 30 seconds. Blocks the caller.

#include <chrono>
#include <expected>
#include <optional>
#include <string>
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

// The address gallery-dl takes for a page: the address itself when an
// extractor knows it (a "generic:" one included), else, for an http or https
// page, the same with gallery-dl's "generic:" prefix when its generic
// extractor finds a picture there (a page of images no site extractor
// knows); none when gallery-dl reads neither. Blocks for the probe, and for
// the generic extractor's read of the page after an unknown one.
std::expected<std::optional<std::string>, ProcError> gallery_dl_address(const Installed& program,
                                                                        std::string_view address,
                                                                        const ToolNetworkSettings& network);

}  // namespace harvel::tools
