#pragma once
// One premium-link service as every flow sees it: the account check, the
// host list, a link's unlock, the browser sign-in and a torrent's submit,
// question and removal. What a service does not do is answered here as the
// flows have always answered it: a key sign-in's refusal, or NotSupported
// for a torrent. Each service's module lives in services/<name>/ and is
// found by its kind through `service_module`.

#include <asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debrid/account_info.h"
#include "debrid/client.h"
#include "debrid/device_sign_in.h"
#include "debrid/outcome.h"
#include "debrid/remote_file.h"
#include "debrid/unlock_steps.h"
#include "engine/async/cancellation.h"
#include "model/settings/credential.h"

namespace harvel::debrid {

using engine::CancellationToken;
using HostList = std::vector<std::string>;
using DevicePollOutcome = Outcome<std::optional<model::Credential>>;

class ServiceModule {
public:
    explicit ServiceModule(ServiceKind kind) : kind_(kind) {}
    virtual ~ServiceModule() = default;
    ServiceModule(const ServiceModule&) = delete;
    ServiceModule& operator=(const ServiceModule&) = delete;

    ServiceKind kind() const { return kind_; }

    // Who the account is, through the check's own client.
    virtual asio::awaitable<Outcome<AccountInfo>> account_info(
        std::shared_ptr<ServiceClient> client) const = 0;
    virtual asio::awaitable<Outcome<HostList>> host_list(
        std::shared_ptr<ServiceClient> client) const = 0;
    // The call holds the token and the link without a file host's login.
    virtual asio::awaitable<UnlockOutcome> unlock(UnlockCall call) const = 0;

    // A service without a device flow signs in with its key.
    virtual asio::awaitable<Outcome<DeviceSignIn>> start_device_sign_in(
        std::shared_ptr<ServiceContext> context) const;
    // `poll` is one this service's start gave.
    virtual asio::awaitable<DevicePollOutcome> poll_device_sign_in(
        std::shared_ptr<ServiceContext> context, DevicePoll poll) const;

    // A service that takes no torrents answers NotSupported.
    virtual asio::awaitable<Outcome<std::string>> submit_torrent(
        std::shared_ptr<ServiceClient> client, std::string link, CancellationToken stop) const;
    virtual asio::awaitable<Outcome<TransferStep>> poll_torrent(
        std::shared_ptr<ServiceClient> client, std::string id, CancellationToken stop) const;
    virtual asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client,
                                                          std::string id,
                                                          CancellationToken stop) const;
    // Whether a torrent's file links go through the account's unlock again
    // as the engine downloads them.
    virtual bool unlocks_torrent_files() const { return false; }

private:
    ServiceKind kind_;
};

// The module of a service, alive for the whole program.
const ServiceModule& service_module(ServiceKind kind);

}  // namespace harvel::debrid
