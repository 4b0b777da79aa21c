/*
 * Polls the browser set-up state on a separate thread and passes the results over through one
 * mutex-guarded block that the handle and the thread both own. The thread stores a first pair of
 * readings, wakes the window, then loops: wait, read, compare, and on a difference store and wake.
 * The handle only copies values out or sets a flag. Its destructor does not join, so the readers
 * and the wake function may still run briefly after it is gone and must not depend on it.
 */
#include "app/extension/offer_watch.h"

#include "app/extension/browsers.h"
#include "app/extension/setup.h"
#include "app/help/guide_topics.h"
#include "app/help/guides.h"
#include "app/made/process_values.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"

namespace harvel::app::extension {

struct OfferWatch::Shared {
    std::mutex lock;
    std::condition_variable woken;
    bool stopped = false;
    bool poked = false;
    std::optional<OfferStart> first;
    std::optional<OfferReading> latest;
};

namespace {

constexpr std::string_view guide_topic = help::browser_guide_topic;

void watch(const std::shared_ptr<OfferWatch::Shared>& shared, const OfferWatch::Readers& readers,
           const WakeFunction& wake, std::chrono::milliseconds pitch) {
    OfferStart start = readers.start();
    OfferReading reading = readers.reading();
    {
        // Both reads are done before the lock is taken, so `first` and `latest` never wait for the
        // disk, and the two values appear together.
        const std::lock_guard guard(shared->lock);
        shared->first = std::move(start);
        shared->latest = reading;
    }
    wake();
    for (;;) {
        {
            std::unique_lock guard(shared->lock);
            // The predicate is tested before sleeping, so a poke that came during a read is not
            // lost: the next wait returns at once. With a pitch of 250 ms, a poke 100 ms into the
            // wait ends it there.
            shared->woken.wait_for(guard, pitch, [&] { return shared->stopped || shared->poked; });
            if (shared->stopped) return;
            shared->poked = false;
        }
        OfferReading next = readers.reading();
        // The generation takes part in this comparison, so an ended set-up attempt wakes the
        // window even when the other fields stayed equal.
        if (next == reading) continue;
        reading = std::move(next);
        {
            const std::lock_guard guard(shared->lock);
            shared->latest = reading;
        }
        wake();
    }
}

}  // namespace

OfferStart read_offer_start() {
    return {.portable = ipc::portable_data_dir().has_value(),
            .temp_folder = runs_from_temp_folder(),
            .browsers = installed_browsers(platform::XdgFolders::from_environment()),
            .guide = help::guide_address(guide_topic)};
}

OfferReading read_offer_reading() {
    OfferReading reading;
    // Taken first: an attempt that ends during the read is read again.
    reading.generation = setup_generation().load();
    reading.extension_seen = ipc::extension_seen();
    reading.connected = ipc::read_extension_seen();
    reading.integration_ready = std::holds_alternative<registration::Registered>(host_registration_status());
    return reading;
}

std::shared_ptr<OfferWatch> OfferWatch::start(Readers readers, WakeFunction wake, std::chrono::milliseconds pitch,
                                              const launch::ThreadStart& thread) {
    auto shared = std::make_shared<Shared>();
    const auto started = thread("extension watch", [shared, readers = std::move(readers), wake, pitch] {
        watch(shared, readers, wake, pitch);
    });
    if (!started) {
        logging::logger("harvel::extension")->warn("extension watch: no thread to run it on: {}", started.error());
        return nullptr;
    }
    return std::make_shared<OfferWatch>(std::move(shared));
}

OfferWatch::~OfferWatch() {
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stopped = true;
    }
    shared_->woken.notify_all();
}

std::optional<OfferStart> OfferWatch::first() const {
    const std::lock_guard guard(shared_->lock);
    return shared_->first;
}

std::optional<OfferReading> OfferWatch::latest() const {
    const std::lock_guard guard(shared_->lock);
    return shared_->latest;
}

void OfferWatch::poke() {
    {
        const std::lock_guard guard(shared_->lock);
        shared_->poked = true;
    }
    shared_->woken.notify_all();
}

}  // namespace harvel::app::extension
