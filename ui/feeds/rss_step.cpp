// Row 32 of the dialogs' fixed order: the feeds window, its outcome
// applied by the App and its closing, which saves the feed store.

#include "app/core/app.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/feeds/rss_window.h"

namespace harvel::ui::dialogs {

void show_rss(app::App& app, DialogOwner& owner) {
    if (!app.rss_dialog) return;
    const feeds::RssFrame frame = feeds::rss_window(owner, *app.rss_dialog, app.rss_store, app.feeds_fetching);
    if (frame.closed) {
        app.close_feeds_window();
        return;
    }
    if (frame.outcome) app.apply_rss_outcome(*frame.outcome);
}

}  // namespace harvel::ui::dialogs
