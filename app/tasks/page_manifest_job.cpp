/*
 * Probes a page address as a manifest and gives a successful answer to the waiting look-up.
 */
#include "app/tasks/page_manifest_job.h"

#include "tools/manifest/manifest_probe.h"

namespace harvel::app {

asio::awaitable<bool> page_manifest_job(std::string address, tools::PageContext page,
                                        engine::DownloadOptions options, std::shared_ptr<ManifestLookup> lookup,
                                        bool flag) {
    auto probing = tools::manifest::probe_manifest(std::move(address), std::move(page), std::move(options));
    auto details = co_await std::move(probing);
    if (!details) co_return false;
    // Locked only after the co_await, so no suspension happens under the mutex; one lock over test
    // and apply leaves no gap between them.
    std::lock_guard lock(lookup->lookup_lock());
    if (!lookup->still_waiting()) co_return false;
    lookup->apply_manifest_result(std::move(*details), flag);
    co_return true;
}

}  // namespace harvel::app
