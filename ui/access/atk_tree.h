#pragma once
// The ATK objects a screen reader sees, built from the windows' snapshots:
// the application, one frame per window, one object per node (a list's
// rows under the list). Objects keep their identity from one snapshot to
// the next while their node does; a node that goes makes its object
// defunct. Touched only on the bridge's own thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/access/bridge_exchange.h"

typedef struct _AtkObject AtkObject;

namespace harvel::ui::access::detail {

class AtkTree {
public:
    AtkTree(std::string application, BridgeExchange& exchange);
    AtkTree(const AtkTree&) = delete;
    AtkTree& operator=(const AtkTree&) = delete;
    ~AtkTree();

    AtkObject* root() const;
    void update(const std::map<std::uint64_t, WindowSnapshot>& windows);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace harvel::ui::access::detail
