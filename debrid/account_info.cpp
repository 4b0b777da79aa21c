// The account check through a client of the check's own, asked of the
// module of the account's service.

#include "debrid/account_info.h"

#include <utility>

#include "debrid/client.h"
#include "debrid/service_module.h"

namespace harvel::debrid {

namespace {

// A client of the check's own: the job's HTTP client and bases, but an
// empty pacing table, so its pauses touch no other client.
std::shared_ptr<ServiceClient> private_client(ServiceKind kind, model::Credential credential,
                                              const ServiceContext& job) {
    auto context = std::make_shared<ServiceContext>(job.endpoints(), job.client(), job.clock(),
                                                    job.executor());
    return std::make_shared<ServiceClient>(ServiceAccount{std::move(credential), 0, kind},
                                           std::move(context));
}

}  // namespace

asio::awaitable<Outcome<AccountInfo>> debrid_account_info(ServiceKind kind,
                                                          model::Credential credential,
                                                          std::shared_ptr<ServiceContext> context) {
    auto client = private_client(kind, std::move(credential), *context);
    auto checking = service_module(kind).account_info(std::move(client));
    co_return co_await std::move(checking);
}

}  // namespace harvel::debrid
