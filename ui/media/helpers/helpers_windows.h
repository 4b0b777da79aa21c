#pragma once
// The two helpers windows drawn: "Get ready for video downloads" (520 ×
// 382 points, 418 with a run, plus what its headline, a wrapped failure
// and its advice need) and "Helpers" (500 × 292), and the fixed order's
// two rows that open and show them. Window thread only.

#include "app/media/helpers/helpers_windows.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::media {

enum class OfferAnswer { stay, start, close };

OfferAnswer offer_body(memory::WidgetUi& ui, const app::media::HelpersOffer& offer, memory::Point origin);
// True once the offer closes.
bool offer_window(dialogs::DialogOwner& owner, app::media::HelpersOffer& offer, const asio::any_io_executor& runtime,
                  const app::WakeFunction& wake);

// What the Helpers window's body was pressed for in a frame.
struct HelpersClicks {
    bool close = false;
    std::optional<tools::Tool> own_copy;
    bool try_again = false;
};
// The body; the last error stands beside the row of the tool last tried.
HelpersClicks helpers_body(memory::WidgetUi& ui, const app::media::HelpersPage& page, memory::Point origin,
                           std::optional<tools::Tool> attempted);

// True once the Helpers window closes.
bool helpers_window(dialogs::DialogOwner& owner, app::media::HelpersPage& page, const asio::any_io_executor& runtime);

// Row 1: the first start's offer decided, `helpers_asked` saved at once.
void first_start_helpers(app::App& app, dialogs::DialogOwner& owner);
// Row 2: the offer and the Helpers window, each while open.
void show_helpers_windows(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::media
