/*
 * Runs one look-up to its end on a runtime that lives only for that call, and hands the text and
 * success flag to the slot with a wake. A runtime that does not start gives a failed outcome by
 * the same path.
 */
#include "app/launch/dns_test_run.h"

#include "app/launch/spawn.h"
#include "model/network/shared_network.h"

namespace harvel::app::launch {
namespace {

DnsTestOutcome test_outcome(const DnsTestRun& run) {
    auto runtime = run.start_runtime();
    if (!runtime) return {runtime.error(), false};
    const engine::DnsTestResult result = (*runtime)->block_on(
        engine::dns_test_job(run.choice, run.host, {}, model::current_adapter_binding()));
    return {engine::dns_test_text(result), result.has_value()};
}

}  // namespace

std::expected<std::unique_ptr<engine::Runtime>, std::string> start_dns_test_runtime() {
    return engine::Runtime::start(1, "dns test");
}

void run_dns_test(const DnsTestRun& run, const WakeFunction& wake) {
    DnsTestOutcome outcome = test_outcome(run);
    if (run.slot) run.slot->fill_and_wake(std::move(outcome), wake);
}

void spawn_dns_test(DnsTestRun run, WakeFunction wake) {
    // Copied before the run is moved into the thread's job: the failure branch below still needs
    // the slot, and for the same reason the wake is captured by copy.
    const std::shared_ptr<DnsTestSlot> slot = run.slot;
    const auto started = start_detached_thread("dns test", [run = std::move(run), wake] { run_dns_test(run, wake); });
    // A test that has no thread answers with why, so the window does not
    // wait for it.
    if (!started && slot) slot->fill_and_wake({started.error(), false}, wake);
}

}  // namespace harvel::app::launch
