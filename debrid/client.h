#pragma once
// One account's client: its credential, its service and the shared
// context, with the access token it got last (behind an asynchronous lock
// that a token request may hold) and the account details a Mega-Debrid
// sign-in learns (behind a blocking one). Always shared, never copied.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "debrid/context.h"
#include "engine/async/async_mutex.h"
#include "model/settings/credential.h"

namespace harvel::debrid {

using model::Credential;

struct ServiceAccount {
    Credential credential;
    std::uint64_t id = 0;
    ServiceKind kind = ServiceKind::RealDebrid;
};

struct CachedToken {
    std::string token;
    // An OAuth token's expiry; when a login's token was got.
    Instant at;
};

// What a Mega-Debrid sign-in answered of the account.
struct AccountDetails {
    std::int64_t vip_end = 0;  // Unix seconds
    std::string email;
};

class ServiceClient {
  public:
    ServiceClient(ServiceAccount account, std::shared_ptr<ServiceContext> context);
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    const ServiceAccount& account() const { return account_; }
    const std::shared_ptr<ServiceContext>& context() const { return context_; }

    // The token lock; `cached_token` is read and replaced only under it.
    engine::AsyncMutex& token_lock() { return token_lock_; }
    std::optional<CachedToken>& cached_token() { return cached_token_; }

    std::optional<AccountDetails> account_details() const;
    void set_account_details(AccountDetails details);

  private:
    const ServiceAccount account_;
    const std::shared_ptr<ServiceContext> context_;
    engine::AsyncMutex token_lock_;
    std::optional<CachedToken> cached_token_;
    mutable std::mutex details_mutex_;
    std::optional<AccountDetails> details_;
};

}  // namespace harvel::debrid
