/*
 * Asks the debrid hook for an unlocker for the link and puts it into the download options as their
 * link resolver, turning a failed look-up into a warning rather than an error.
 */
#include "cli/premium_link_step.h"

#include <utility>

#include "cli/output.h"

namespace harvel::cli {

asio::awaitable<engine::DownloadOptions> unlock_through_account(engine::DownloadOptions options, engine::Url link,
                                                                bool json, bool direct, const DebridHook* debrid) {
    if (!debrid || direct) co_return options;
    auto asking = debrid->unlocker_for(std::move(link), options);
    DebridHook::Answer answer = co_await std::move(asking);
    if (!answer) {
        write_console({Stream::Err, "warning: " + answer.error() + "; downloading the address itself\n"});
        co_return options;
    }
    // An answer without an error can still hold no unlocker; the options then go back unchanged.
    if (!*answer) co_return options;
    const std::string service = (*answer)->name();
    if (json) {
        print_json({{"event", "through"}, {"service", service}});
    } else {
        write_console({Stream::Out, "through " + service + "\n"});
    }
    options.link_resolver = *std::move(answer);
    co_return options;
}

}  // namespace harvel::cli
