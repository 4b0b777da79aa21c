#pragma once
// One evaluation of a proxy script in a helper process of its own: the
// request sent, the helper's questions answered here (look-ups through the
// download's DNS choice, this computer's address, the clock), and its last
// line taken as the answer. The helper is killed when the download stops
// or when it runs past every limit it was given.

#include <expected>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/pac/pac_address.h"
#include "engine/pac/pac_environment.h"

namespace harvel::engine::detail {

// The text FindProxyForURL answered, or why there is none (for the log).
std::expected<std::string, std::string> ask_helper(const std::string& script,
                                                   const PacAddress& address,
                                                   const PacEnvironment& environment,
                                                   const CancellationToken& cancel);

}  // namespace harvel::engine::detail
