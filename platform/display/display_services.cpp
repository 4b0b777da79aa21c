// Without installed services, nothing reaches a display: the clipboard is
// empty and takes nothing, no key is grabbed, the idle time and the text
// settings are unknown.

#include "platform/display/display_services.h"

#include <atomic>
#include <cstdlib>

namespace harvel::platform {
namespace {

class NoDisplay final : public DisplayServices {
public:
    bool copy_text(std::string) override { return false; }
    std::optional<std::string> read_text() override { return std::nullopt; }
    std::uint64_t clipboard_sequence() override { return 0; }
    std::expected<std::unique_ptr<HotkeyGrab>, std::string> grab_key(const GrabbedKey&, HotkeyCalls) override {
        return std::unexpected(std::string("this program reaches no display"));
    }
    std::optional<std::uint64_t> idle_seconds() override { return std::nullopt; }
    std::optional<x11::DesktopTextSettings> text_settings() override { return std::nullopt; }
};

// Kept for the whole process: a service may be asked during the static
// objects' destruction.
std::atomic<DisplayServices*> installed{nullptr};

}  // namespace

bool x_display_named() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

void install_display_services(std::unique_ptr<DisplayServices> services) {
    DisplayServices* expected = nullptr;
    if (installed.compare_exchange_strong(expected, services.get())) (void)services.release();
}

DisplayServices& display_services() {
    if (DisplayServices* services = installed.load(std::memory_order_acquire)) return *services;
    static NoDisplay none;
    return none;
}

}  // namespace harvel::platform
