// A client starts with no token and no details.

#include "debrid/client.h"

namespace harvel::debrid {

ServiceClient::ServiceClient(ServiceAccount account, std::shared_ptr<ServiceContext> context)
    : account_(std::move(account)), context_(std::move(context)), token_lock_(context_->executor()) {}

std::optional<AccountDetails> ServiceClient::account_details() const {
    std::lock_guard lock(details_mutex_);
    return details_;
}

void ServiceClient::set_account_details(AccountDetails details) {
    std::lock_guard lock(details_mutex_);
    details_ = std::move(details);
}

}  // namespace harvel::debrid
