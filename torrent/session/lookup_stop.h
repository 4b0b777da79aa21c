#pragma once
// A look-up's stop, held by whoever started it: stopping ends the wait for
// a magnet link's file list at once, so its look-up torrent leaves the
// session, and a look-up that has not reached the session yet never adds
// one. Any thread may stop; the look-up registers what ends its wait.

#include <functional>
#include <mutex>

namespace harvel::torrent {

class LookupStop {
public:
    void stop();
    bool stopped() const;
    // `end` runs at the stop, or at once when it came already; an empty
    // function withdraws what was registered.
    void on_stop(std::function<void()> end);

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::function<void()> end_;
};

}  // namespace harvel::torrent
