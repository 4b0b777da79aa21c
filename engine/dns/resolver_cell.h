#pragma once
// The once-built resolver of a ResolverState. The first look-up that needs
// it starts the build; look-ups that come meanwhile wait for the same
// build. The build runs on its own, so a look-up that is abandoned does not
// abandon it; its result is kept for good.

#include <asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/dns/dns_resolver.h"
#include "engine/dns/lookup_error.h"

namespace harvel::engine {

class ResolverCell : public std::enable_shared_from_this<ResolverCell> {
  public:
    using Built = std::expected<DnsResolver, LookupError>;
    using Build = std::function<asio::awaitable<Built>()>;

    // The build's result; none when the caller was cancelled while waiting.
    asio::awaitable<std::optional<Built>> get(Build build);

  private:
    struct Waiter;
    struct Finish;

    void finish(Built built);

    std::mutex mutex_;
    std::optional<Built> built_;
    bool started_ = false;
    std::vector<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace harvel::engine
