#pragma once
// Where the window thread and the thread "tray icon" meet: what the window
// publishes (tooltip, menu, stop), what the thread found and the commands
// it took from the bus, all under one lock. A publication wakes the thread
// through `wake_fd` (an eventfd); a finding or a command wakes the window.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/tray/tray.h"
#include "platform/tray/tray_picture.h"

namespace harvel::platform::tray {

struct TrayShared {
    std::mutex lock;
    std::string tooltip;
    std::uint64_t tooltip_generation = 0;
    MenuState menu;
    std::uint64_t menu_generation = 0;
    bool stop = false;
    std::optional<TrayFinding> finding;
    std::deque<TrayEvent> commands;
    int wake_fd = -1;

    // Wakes the tray's thread; call after publishing under the lock.
    void wake_thread() const;
};

struct ServerStart {
    std::shared_ptr<TrayShared> shared;
    std::vector<Pixmap> pixmaps;
    std::function<void()> wake_window;
    bool no_rect = false;  // QRV_TEST_TRAY_RECT=0
};

// The thread's body: the bus object until `stop` is seen.
void run_tray_server(ServerStart start);

}  // namespace harvel::platform::tray
