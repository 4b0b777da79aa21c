#pragma once
// The answer of a proxy script for one request address: the ways to
// connect it names, in order, from the cache or from a fresh evaluation in
// the script's sandbox: a helper process of its own, whose memory is bounded
// as a whole, with stack and time limits, the customary helper functions
// and nothing else.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/pac/pac_environment.h"
#include "engine/pac/pac_proxy.h"
#include "engine/url.h"

namespace harvel::engine {

// Never an empty list. The failure text is for logs: callers go on as if
// the script had not answered.
using PacAnswer = std::expected<std::vector<PacProxy>, std::string>;

// The evaluation runs on the script threads; the awaiting task resumes on
// its own executor with the answer. It ends on its own within budget +
// lookup_allowance, and at once, with the helper killed, when `cancel` is
// cancelled.
asio::awaitable<PacAnswer> pac_find_proxy(std::shared_ptr<const std::string> script, Url url,
                                          PacEnvironment environment = {},
                                          CancellationToken cancel = {});

// The same, waiting on the calling thread, which must be allowed to block
// (never one of the runtime's workers, whose other tasks would stall).
PacAnswer pac_find_proxy_blocking(std::shared_ptr<const std::string> script, const Url& url,
                                  PacEnvironment environment = {},
                                  CancellationToken cancel = {});

}  // namespace harvel::engine
