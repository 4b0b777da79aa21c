#pragma once
// What the "Add Harvel to your browser" window shows of the disk, read on a
// thread of its own ("extension watch") so that the window thread never
// waits for it: first the browsers, the guide's address and whether this
// is a portable copy, then every quarter second (and at once when poked)
// whether an extension has said hello, which ones did and whether the
// browsers' host registration is in order. A reading that differs from the
// one held asks for a frame. Dropping the last handle ends the thread at
// its next look.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/launch/spawn.h"
#include "app/wake/wake.h"
#include "ipc/extension_seen.h"
#include "platform/default_browser.h"
#include "platform/text_paths.h"

namespace harvel::app::extension {

// Read once, when the window is prepared.
struct OfferStart {
    bool portable = false;
    bool temp_folder = false;  // this copy runs from a temporary folder
    std::vector<platform::BrowserEntry> browsers;  // as the system lists them
    std::string guide;                              // the guide's address
    bool operator==(const OfferStart&) const = default;
};

// Read again and again while the window is open.
struct OfferReading {
    bool extension_seen = false;                // the marker file exists
    std::vector<ipc::SeenExtension> connected;  // its lines, in file order
    bool integration_ready = false;             // the registration is set up
    std::uint64_t generation = 0;               // `setup_generation` before the read
    bool operator==(const OfferReading&) const = default;
};

// The readings of this computer.
OfferStart read_offer_start();
OfferReading read_offer_reading();

inline constexpr std::chrono::milliseconds offer_watch_pitch{250};

class OfferWatch {
public:
    struct Readers {
        std::function<OfferStart()> start = read_offer_start;
        std::function<OfferReading()> reading = read_offer_reading;
    };
    // The thread runs until the handle is dropped; none when no thread
    // could be started (logged).
    static std::shared_ptr<OfferWatch> start(Readers readers, WakeFunction wake,
                                             std::chrono::milliseconds pitch = offer_watch_pitch,
                                             const launch::ThreadStart& thread = launch::start_detached_thread);
    ~OfferWatch();

    // Both once the first look is done.
    std::optional<OfferStart> first() const;
    std::optional<OfferReading> latest() const;
    // Looks again at once (after a set-up attempt ended).
    void poke();

    struct Shared;
    explicit OfferWatch(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::app::extension
