#pragma once
// The process's one tools' relay: started by the first tool run that needs
// the chosen adapter and kept until the process ends, also when the
// binding is later removed.

#include <expected>
#include <memory>
#include <mutex>
#include <string>

#include "tools/relay/tool_relay.h"

namespace harvel::tools::relay {

class RelaySlot {
public:
    // The running relay, started now with `source` when there is none; the
    // start's reason when it fails, and the next call tries again. Two
    // callers at once never start two.
    std::expected<std::shared_ptr<Relay>, std::string> share(const NetworkSource& source);
    // Ends the running relay's open exchanges; nothing when none runs.
    void network_changed();

private:
    std::mutex mutex_;
    std::shared_ptr<Relay> relay_;
};

RelaySlot& tool_relay_slot();

// "http://qrv:PASSWORD@127.0.0.1:PORT": for the child's environment only.
std::string relay_proxy_address(const Relay& relay);

}  // namespace harvel::tools::relay
