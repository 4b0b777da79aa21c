#pragma once
// The premium-link step of `get` and `resume`: before the download starts,
// the account that takes the link's host may give the engine a service
// that unlocks the real address.

#include "cli/debrid_hook.h"
#include "engine/download.h"
#include "engine/url.h"

namespace harvel::cli {

// Gives the options back, with a premium-link service added when an
// account unlocks `link`. Never fails. Without a hook, or with --direct,
// nothing is asked and nothing is printed. This build has no premium-link
// accounts (the hook has no operation to ask yet), so the options always go
// on unchanged.
engine::DownloadOptions unlock_through_account(engine::DownloadOptions options,
                                               const engine::Url& link, bool json, bool direct,
                                               const DebridHook* debrid);

}  // namespace harvel::cli
