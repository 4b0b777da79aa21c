/*
 * Builds callbacks that own copies of the address and referrer; the scheme is tested once at
 * creation, while the switch is read for every file, so changing it also affects hooks already
 * handed out.
 */
#include "app/core/origin_mark.h"

#include <atomic>

#include "engine/state/origin_mark.h"

namespace harvel::app {
namespace {

std::atomic<bool> marking{true};

}  // namespace

void set_mark_downloads(bool on) { marking.store(on); }
bool mark_downloads() { return marking.load(); }

std::shared_ptr<const std::function<void(const std::filesystem::path&)>> origin_mark_hook(
    const engine::Url& address, std::optional<std::string> referrer) {
    const bool web = address.scheme() == "http" || address.scheme() == "https";
    return std::make_shared<const std::function<void(const std::filesystem::path&)>>(
        [address, referrer = std::move(referrer), web](const std::filesystem::path& file) {
            if (web && mark_downloads()) engine::write_origin_mark(file, address, referrer);
        });
}

}  // namespace harvel::app
