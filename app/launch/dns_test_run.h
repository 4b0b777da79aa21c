#pragma once
// The DNS page's "Test" on a thread of its own: one look-up of a fixed
// public name through the choice under test, on a one-worker runtime of
// its own and through the adapter downloads are bound to at the moment,
// its one line of outcome in the page's slot, then a wake.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/async/runtime.h"
#include "engine/dns/dns_config.h"
#include "engine/dns/server_test.h"

namespace harvel::app::launch {

struct DnsTestOutcome {
    // "Answered in {ms} ms: {ip}", or why the look-up failed.
    std::string text;
    bool succeeded = false;

    bool operator==(const DnsTestOutcome&) const = default;
};

using DnsTestSlot = ResultSlot<DnsTestOutcome>;

// How the run gets its runtime; tests give one that fails.
using RuntimeStart = std::function<std::expected<std::unique_ptr<engine::Runtime>, std::string>()>;
std::expected<std::unique_ptr<engine::Runtime>, std::string> start_dns_test_runtime();

struct DnsTestRun {
    engine::DnsConfig choice;
    std::shared_ptr<DnsTestSlot> slot;
    // The name asked; tests ask one their own server knows.
    std::string host{engine::dns_test_host};
    RuntimeStart start_runtime = start_dns_test_runtime;
};

// The test on the caller's thread, which must not be a runtime's.
void run_dns_test(const DnsTestRun& run, const WakeFunction& wake);

// The same on a thread of its own ("dns test"); a thread that cannot be
// started leaves its reason in the slot as a failure.
void spawn_dns_test(DnsTestRun run, WakeFunction wake);

}  // namespace harvel::app::launch
