#pragma once
// The screen reader's bridge over AT-SPI. Started once by a window
// program, it runs on a thread of its own, "qrv-a11y", which first asks
// the session bus's org.a11y.Status whether a screen reader is on; only
// then does it export the program over ATK and the AT-SPI bridge, running
// a GLib main loop, and the windows start building their node trees.
// Otherwise the bridge stays inactive and nothing more runs. Windows
// publish each pass's tree with `export_tree`; a reader's actions come
// back as the window memory's requests, with a wake for the window.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/host/frame/ui.h"
#include "ui/memory/access/access_tree.h"

namespace harvel::ui::access {

enum class BridgeState : std::uint8_t { not_started, checking, inactive, running, failed };

struct BridgeStart {
    std::string application = "Harvel";  // the name a reader lists the program under
    std::function<void()> wake;          // any thread: asks the windows for a frame
};

// Returns at once; a second call does nothing.
void start_screen_reader_bridge(BridgeStart start);
// Ends the thread and the export; the windows stop building trees.
void stop_screen_reader_bridge();
BridgeState bridge_state();

// Window thread, after a window's pass: its title and the tree it built.
// Nothing while the bridge is not running. Once started, the bridge takes
// every window's finished pass by itself (dialogs, popup menus: each a
// frame of its own for the reader, named by `ui_access::name_window`), and
// a window frame that ends is closed for the reader.
void export_tree(std::uint64_t window_key, std::string_view title, const memory::AccessTree& tree);
void window_closed(std::uint64_t window_key);
// Window thread, before a pass: the reader's requests into the windows'
// memories, and the window memory's switch following the bridge.
void forward_requests();

}  // namespace harvel::ui::access
