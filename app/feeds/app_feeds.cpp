// The application's feed step: the store's saves, the due feeds' fetches,
// their results folded into the store, their new articles matched against
// the rules by a job, and each rule's match handed to the torrent road and
// logged as it ends.

#include <variant>

#include "app/core/app.h"
#include "app/feeds/feed_due.h"
#include "app/feeds/feed_fetch_job.h"
#include "app/feeds/web_page_feed.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ipc/answers/answers.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/feeds/feed_file.h"
#include "model/network/shared_network.h"

namespace harvel::app {
namespace {

auto log() { return logging::logger("harvel::app"); }

using Kind = feeds::FeedTorrentOutcome::Kind;

// A web page just given as a feed in the open window: its row goes, its
// address is back in the address box for the user to mend, and the window
// says what the address is. A feed read before keeps its row: the page may
// be a passing one of its server's.
bool drop_new_web_page_feed(model::rss::Store& store, std::optional<feeds::RssDialog>& dialog,
                            std::uint64_t feed_id) {
    const model::rss::Feed* feed = store.find_feed(feed_id);
    if (!dialog || !feed || feed->good || feed->fetched) return false;
    if (dialog->address.empty()) dialog->address = feed->url;
    store.remove_feed(feed_id);
    dialog->error = i18n::tr("This address is a web page, not a feed (RSS or Atom).");
    dialog->feed_sel.reset();
    dialog->article_sel.reset();
    return true;
}

}  // namespace

void App::save_rss() {
    if (!rss_path_ || model::rss::keeps_unread_file(*rss_path_, rss_store)) return;
    auto bytes = model::rss::store_to_json(rss_store);
    if (!bytes) {
        log()->warn("rss: {} not saved: {}", rss_path_->string(), bytes.error());
        return;
    }
    rss_saver_->submit(*rss_path_, std::move(*bytes));
}

void App::fetch_feed(std::uint64_t id) {
    const model::rss::Feed* feed = rss_store.find_feed(id);
    if (!feed || !feeds_fetching.insert(id).second) return;
    std::optional<std::filesystem::path> folder;
    if (rss_path_) folder = rss_path_->parent_path() / "torrents";
    feeds::start_feed_fetch(runtime_, {id, feed->url, model::net_config_snapshot(), std::move(folder)}, feed_results,
                            window_wake());
}

void App::feed_tick() {
    const std::int64_t now = clock->unix_now_secs();
    bool fetched = false;
    for (feeds::FeedResult& result : feed_results->take()) {
        if (auto* fetch = std::get_if<feeds::FeedFetchResult>(&result)) {
            apply_feed_fetch(std::move(*fetch), now);
            fetched = true;
        } else {
            apply_rule_lookup(std::get<feeds::RuleLookupResult>(result), now);
        }
    }
    take_feed_matches(now);
    const std::int64_t interval = feeds::fetch_interval_secs(rss_store.minutes);
    std::vector<std::uint64_t> due;
    for (const model::rss::Feed& feed : rss_store.feeds) {
        if (feeds::feed_is_due(feed, interval, now)) due.push_back(feed.id);
    }
    for (const std::uint64_t id : due) fetch_feed(id);
    if (fetched) save_rss();
    if (auto outcome = rss_saver_->take_outcome(); outcome.kind == model::store::SaveOutcome::Kind::Failed) {
        log()->warn("rss: not saved: {}", outcome.error);
    }
}

void App::apply_feed_fetch(feeds::FeedFetchResult result, std::int64_t now) {
    // A feed removed while its fetch ran is not brought back.
    if (!rss_store.find_feed(result.feed_id)) {
        feeds_fetching.erase(result.feed_id);
        return;
    }
    if (!result.outcome) {
        feeds_fetching.erase(result.feed_id);
        log()->warn("rss: feed {}: {}", result.feed_id, result.outcome.error().text);
        if (result.outcome.error().kind == feeds::FeedRefusal::Kind::WebPage &&
            drop_new_web_page_feed(rss_store, rss_dialog, result.feed_id)) {
            save_rss();
            return;
        }
        rss_store.fetch_failed(result.feed_id, std::move(result.outcome.error().text), now);
        return;
    }
    // The feed's fetch goes on until its new articles went through the rules.
    feed_matchings_.emplace_back(rss_store, result.feed_id,
                                 feeds::fold_fetch(rss_store, result.feed_id, *result.outcome, now));
}

void App::take_feed_matches(std::int64_t now) {
    std::vector<std::pair<std::uint64_t, std::vector<feeds::FeedMatch>>> taken;
    std::erase_if(feed_matchings_, [&](feeds::FeedMatching& matching) {
        if (!rss_store.find_feed(matching.feed_id())) {
            feeds_fetching.erase(matching.feed_id());
            return true;
        }
        auto matches = matching.answer(window_wake());
        if (!matches || !matching.take(rss_store, *matches)) return false;
        feeds_fetching.erase(matching.feed_id());
        taken.emplace_back(matching.feed_id(), std::move(*matches));
        return true;
    });
    for (const auto& [feed_id, matches] : taken) {
        for (const feeds::FeedMatch& match : matches) hand_feed_match(feed_id, match, now);
        if (!matches.empty()) save_rss();
    }
}

void App::hand_feed_match(std::uint64_t feed_id, const feeds::FeedMatch& match, std::int64_t now) {
    const model::rss::Rule* rule = rss_store.find_rule(match.rule_id);
    const model::rss::Feed* feed = rss_store.find_feed(feed_id);
    if (!rule || !feed) return;
    feeds::FeedTorrent torrent;
    torrent.link = std::string(engine::trim_white_space(match.article.torrent));
    const std::string_view folder = engine::trim_white_space(rule->folder);
    torrent.folder = folder.empty() ? model::category_folder(model::Category{model::CategoryKind::Torrents},
                                                             downloads_folder, settings.category_dirs)
                                    : std::filesystem::path(folder);
    torrent.later = rule->later;
    torrent.rule_id = rule->id;
    torrent.rule = rule->name;
    torrent.feed = std::string(model::rss::display_name(*feed));
    torrent.title = match.article.title;
    // The link is the feed server's: only what names a download is looked
    // up, never a path on this computer.
    if (!feeds::is_lookup_link(torrent.link)) {
        apply_rule_lookup({std::move(torrent), {Kind::Failed, "not a torrent link"}}, now);
        return;
    }
    if (!feed_torrent_sink) {
        add_feed_torrent(std::move(torrent));
        return;
    }
    feed_torrent_sink(*this, std::move(torrent));
}

void App::apply_rule_lookup(const feeds::RuleLookupResult& result, std::int64_t now) {
    const feeds::FeedTorrent& torrent = result.torrent;
    if (!rss_store.find_rule(torrent.rule_id)) return;
    const std::string title = i18n::isolate_auto(torrent.title);
    switch (result.outcome.kind) {
    case Kind::Failed:
        log()->warn("rss: rule {}: {}: {}", torrent.rule, torrent.title, result.outcome.error);
        rss_store.add_log(now, title + ": not added: " + result.outcome.error);
        break;
    case Kind::AlreadyListed:
        rss_store.add_log(now, title + ": already in the list");
        break;
    case Kind::FilesThere:
        log()->warn("rss: rule {}: {}: its files are already in {}", torrent.rule, torrent.title,
                    torrent.folder.string());
        rss_store.add_log(now, title + ": not added: files of its names are already in " + torrent.folder.string());
        break;
    case Kind::Added:
        rss_store.add_log(now, title + ": added by " + torrent.rule);
        break;
    }
    save_rss();
}

void App::wait_for_rss_saver(std::optional<Instant> deadline) {
    std::optional<std::chrono::steady_clock::time_point> until;
    if (deadline) until = std::chrono::steady_clock::now() + (*deadline - clock->now());
    if (!rss_saver_->wait_idle(until)) log()->warn("rss: the feeds weren't written in time");
}

}  // namespace harvel::app
