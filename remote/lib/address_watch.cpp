/*
 * Runs a detached thread that sleeps one period at a time and then asks the control to restart its
 * servers; stop() sets a flag under lock_ and cuts the sleep short.
 */
#include "remote/lib/address_watch.h"

#include <pthread.h>

#include <thread>

#include "remote/lib/remote_control.h"

namespace harvel::remote {

std::shared_ptr<AddressWatch> AddressWatch::start(std::weak_ptr<RemoteControl> control,
                                                  std::chrono::milliseconds period) {
    auto watch = std::make_shared<AddressWatch>();
    // Detached, as the control's destructor can run on this very thread, which could not join
    // itself.
    std::thread([watch, control = std::move(control), period] {
        ::pthread_setname_np(::pthread_self(), "remote watch");
        while (watch->sleep(period)) {
            const auto alive = control.lock();
            if (!alive || alive->restart_if_moved(*watch)) return;
        }
    }).detach();
    return watch;
}

void AddressWatch::stop() {
    {
        std::lock_guard lock(lock_);
        stopped_ = true;
    }
    woken_.notify_all();
}

bool AddressWatch::sleep(std::chrono::milliseconds period) {
    std::unique_lock lock(lock_);
    // The predicate also catches a stop() made before the wait began.
    return !woken_.wait_for(lock, period, [this] { return stopped_; });
}

}  // namespace harvel::remote
