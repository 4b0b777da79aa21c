// This build's premium-link step, which has no accounts to consult and hands
// the download options back as they came.

#include "cli/premium_link_step.h"

namespace harvel::cli {

// The hook of this build holds no accounts: no service takes the link,
// with or without --direct, and there is nothing to print.
engine::DownloadOptions unlock_through_account(engine::DownloadOptions options,
                                               [[maybe_unused]] const engine::Url& link,
                                               [[maybe_unused]] bool json,
                                               [[maybe_unused]] bool direct,
                                               [[maybe_unused]] const DebridHook* debrid) {
    return options;
}

}  // namespace harvel::cli
