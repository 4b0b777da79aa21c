#pragma once
// What the "Add Harvel to your browser" offer goes by: whether to offer
// it at start, the installed browsers in the known browsers' order (one
// "Your browser" row when there are none), the name a browser's connected
// mark is looked up under in the marker file, and the button each row
// offers. Plain functions of what was read, for the window to draw.

#include <string>
#include <string_view>
#include <vector>

#include "ipc/extension_seen.h"
#include "model/settings/settings.h"
#include "platform/text_paths.h"

namespace harvel::app::extension {

// Never after "Don't ask again", with advanced integration off or in a
// portable copy; else exactly while no extension has said hello.
bool should_offer(const model::Settings& settings, bool portable, bool extension_seen);

// Stable by the place of the name in the known browsers' table, unknown
// names last; an empty list becomes one entry with no name and no program.
std::vector<platform::BrowserEntry> offered_browsers(std::vector<platform::BrowserEntry> installed);

// The marker file names the Chromium family's smaller members as "Google
// Chrome" and Brave as "Brave Browser"; names compare byte for byte.
std::string_view marker_name(std::string_view browser);
bool browser_connected(std::string_view browser, const std::vector<ipc::SeenExtension>& seen);

enum class RowButton : std::uint8_t { how_to_add, add_extension, show_me_how };
// "How to Add" for Safari; "Add the extension" only with a store address
// and outside the Firefox family; else "Show me how".
RowButton row_button(std::string_view browser, std::string_view store_address);
std::string_view row_button_caption(RowButton button);

// The window's height before the headline's extra: 204 + 34 a browser.
float offer_window_height(std::size_t browsers);

}  // namespace harvel::app::extension
