#pragma once
// The relay's change signal: a counter every open exchange noted when its
// connection began. Raising it ends every exchange that noted an older
// value, so a new adapter binding is never bypassed by an open tunnel.

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

namespace harvel::tools::relay {

class RelayWatch {
public:
    using Subscription = std::list<std::function<void()>>::iterator;

    std::uint64_t version() const;
    // Every subscriber is called once, on the raising thread.
    void raise();
    // False, and nothing kept, when the counter already moved past `noted`.
    bool subscribe(std::uint64_t noted, std::function<void()> stop, Subscription& out);
    void unsubscribe(Subscription subscription);

private:
    mutable std::mutex mutex_;
    std::uint64_t version_ = 0;
    std::list<std::function<void()>> stops_;
};

}  // namespace harvel::tools::relay
