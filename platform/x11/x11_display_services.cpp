#include "platform/x11/x11_display_services.h"

#include "platform/clipboard/x11_clipboard.h"
#include "platform/display/display_services.h"
#include "platform/hotkey/global_hotkey.h"
#include "platform/x11/idle_seconds.h"
#include "platform/x11/xsettings.h"

namespace harvel::platform::x11 {
namespace {

class X11DisplayServices final : public DisplayServices {
public:
    bool copy_text(std::string text) override { return X11Clipboard::instance().copy_text(std::move(text)); }
    std::optional<std::string> read_text() override { return X11Clipboard::instance().read_text(); }
    std::uint64_t clipboard_sequence() override { return X11Clipboard::instance().sequence_number(); }
    std::expected<std::unique_ptr<HotkeyGrab>, std::string> grab_key(const GrabbedKey& key,
                                                                     HotkeyCalls calls) override {
        auto started = GlobalHotkey::start(key, std::move(calls));
        if (!started) return std::unexpected(std::move(started.error()));
        return std::unique_ptr<HotkeyGrab>(std::move(*started));
    }
    std::optional<std::uint64_t> idle_seconds() override { return screen_saver_idle_seconds(); }
    std::optional<DesktopTextSettings> text_settings() override { return desktop_xsettings(); }
};

}  // namespace

void install_x11_display_services() { install_display_services(std::make_unique<X11DisplayServices>()); }

}  // namespace harvel::platform::x11
