#pragma once
// The dialog frame over the real window host: each dialog a secondary
// window of the host, reached through the registry by the window id of
// its dialog id, in its X11 forms (transient dialog without a taskbar
// entry, fixed size, the theme's caption variant, or undecorated with our
// own caption moved by the window manager), its frame extents as the
// window manager reports them and the monitors' work areas.

#include <map>
#include <memory>

#include "ui/dialogs/frame/dialog_host.h"
#include "ui/dialogs/native/extents_reading.h"
#include "ui/host/window_host.h"

namespace harvel::ui::dialogs {

class HostDialogs final : public DialogHost {
public:
    HostDialogs(host::WindowHost& host, text::TextEngine* engine) : host_(host), engine_(engine) {}

    text::TextEngine* engine() override { return engine_; }
    void show(host::Ui& owner, host::WindowId id, const host::WindowDescription& description,
              const host::FrameBody& body) override;
    DialogWindow* native(host::WindowId id) override;
    std::optional<FrameExtents> main_frame_extents() override;
    DialogScreen screen(double zoom, double pixels_per_point) override;

private:
    host::WindowHost& host_;
    text::TextEngine* engine_;
    std::map<host::WindowId, std::unique_ptr<DialogWindow>> windows_;
    // The main window's frame as last read, and what the window was then.
    MainExtents main_extents_;
};

}  // namespace harvel::ui::dialogs
