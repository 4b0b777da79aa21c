#pragma once
// The window-less loop's wake: a channel with room for one empty message.
// Any thread may send without waiting (a send into a full channel is
// dropped); only the loop waits on it, for at most the frame's delay.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/wake/wake.h"

namespace harvel::app::headless {

class WakeChannel final : public FrameRequester {
public:
    void request_frame() override;
    // Ends at the first message or when `limit` has passed; takes the
    // message, so the next wait sleeps again.
    void wait_for(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool message_ = false;
};

}  // namespace harvel::app::headless
