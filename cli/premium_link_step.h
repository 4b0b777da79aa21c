#pragma once
// The premium-link step of `get` and `resume`: before the download starts,
// the account that takes the link's host may give the engine a service
// that unlocks the real address.

#include <asio/awaitable.hpp>

#include "cli/debrid_hook.h"
#include "engine/download.h"
#include "engine/url.h"

namespace harvel::cli {

// Gives the options back, with the service's unlocker added when an
// account takes `link` ("through {service}", or the "through" event). Never
// fails: a failure is one warning on standard error, and the address is
// fetched itself. Without a hook, or with --direct, nothing is asked and
// nothing is printed.
asio::awaitable<engine::DownloadOptions> unlock_through_account(engine::DownloadOptions options, engine::Url link,
                                                                bool json, bool direct, const DebridHook* debrid);

}  // namespace harvel::cli
