#include "tools/relay/relay_slot.h"


namespace harvel::tools::relay {

std::expected<std::shared_ptr<Relay>, std::string> RelaySlot::share(const NetworkSource& source) {
    std::lock_guard lock(mutex_);
    if (relay_) return relay_;
    auto started = Relay::start(source);
    if (!started) return std::unexpected(std::move(started.error()));
    relay_ = std::shared_ptr<Relay>(std::move(*started));
    return relay_;
}

void RelaySlot::network_changed() {
    std::lock_guard lock(mutex_);
    if (relay_) relay_->network_changed();
}

RelaySlot& tool_relay_slot() {
    static RelaySlot slot;
    return slot;
}

std::string relay_proxy_address(const Relay& relay) {
    return "http://qrv:" + relay.password() + "@" + relay.address().address().to_string() + ":" +
           std::to_string(relay.address().port());
}

}  // namespace harvel::tools::relay
