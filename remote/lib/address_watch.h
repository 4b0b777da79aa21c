#pragma once
// While the remote listens on every private address, a thread of its own
// lists the machine's adapters now and then and restarts the servers when
// the addresses they would choose have changed.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace harvel::remote {

class RemoteControl;

class AddressWatch {
public:
    // The thread "remote watch" holds only a weak reference to the control
    // and ends once the control is gone, the watch is stopped, or it has
    // restarted the servers.
    static std::shared_ptr<AddressWatch> start(std::weak_ptr<RemoteControl> control,
                                               std::chrono::milliseconds period);
    // Ends the thread at its next wake; never waits for it.
    void stop();

private:
    // False once stopped.
    bool sleep(std::chrono::milliseconds period);

    std::mutex lock_;
    std::condition_variable woken_;
    bool stopped_ = false;
};

}  // namespace harvel::remote
