#pragma once
// The application's premium-link accounts as the commands that download
// (`get`, `resume`) reach them: which account, if any, unlocks a link. The
// entry receives it from the program's start-up and hands it on untouched;
// the application's object reads the accounts from the saved settings.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <string>

#include "engine/download.h"
#include "engine/request/link_resolver.h"
#include "engine/url.h"

namespace harvel::cli {

class DebridHook {
public:
    // The unlocker of the account that takes the link (its name is the
    // service's), nullptr when none takes it, or the failure's text.
    using Answer = std::expected<std::shared_ptr<engine::LinkResolver>, std::string>;

    virtual ~DebridHook() = default;
    // `network`: the download's own options, which the requests to the
    // service go out with.
    virtual asio::awaitable<Answer> unlocker_for(engine::Url link, engine::DownloadOptions network) const = 0;
};

}  // namespace harvel::cli
