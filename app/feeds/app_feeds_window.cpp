// The application's side of the "RSS feeds" window: opening it, and what
// its frames ask for (saves, fetches, an article's torrent).

#include "app/core/app.h"
#include "app/feeds/feeds_panel_steps.h"
#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

template <class... Ts>
struct RssVisit : Ts... {
    using Ts::operator()...;
};

}  // namespace

void App::open_feeds_window(std::uint8_t tab) {
    if (rss_dialog) {
        rss_dialog->to_front = true;
        return;
    }
    rss_dialog = feeds::RssDialog::create(rss_store, tab);
}

void App::close_feeds_window() {
    rss_dialog.reset();
    save_rss();
}

void App::apply_rss_outcome(const feeds::RssOutcome& outcome) {
    std::visit(RssVisit{[this](const feeds::SaveFeeds&) { save_rss(); },
                        [this](const feeds::FetchFeeds& fetch) {
                            save_rss();
                            if (!fetch.ids.empty()) {
                                for (const std::uint64_t id : fetch.ids) fetch_feed(id);
                                return;
                            }
                            std::vector<std::uint64_t> every;
                            for (const model::rss::Feed& feed : rss_store.feeds) every.push_back(feed.id);
                            for (const std::uint64_t id : every) fetch_feed(id);
                        },
                        [this](const feeds::DownloadArticle& download) {
                            feeds::TorrentOffer offer = feeds::article_offer(download.link);
                            // The link is the feed server's: a path or a file: address
                            // would read a file of the user's that a stranger chose.
                            if (!feeds::is_lookup_link(offer.source)) {
                                logging::logger("harvel::app")
                                    ->warn("rss: an article's link is no magnet link or web address: {}",
                                           offer.source);
                                push_notice(i18n::tr("RSS feeds"),
                                            i18n::tr("This article's link is not a magnet link or a web address."));
                                return;
                            }
                            offer_torrent(std::move(offer.source), std::move(offer.request));
                        }},
               outcome);
}

}  // namespace harvel::app
