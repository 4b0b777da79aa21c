// The "Feeds" tab's decisions; see feeds_panel_steps.h.

#include "app/feeds/feeds_panel_steps.h"

#include <algorithm>
#include <charconv>

#include "app/feeds/feed_torrent.h"
#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::app::feeds {
namespace {

// The box keeps this many digits: 9999 minutes is about a week.
constexpr std::size_t interval_digits = 4;

// Turns a feed's id, which stays with it, into its present row, which is what the selection holds.
// None when the store has no such feed.
std::optional<std::size_t> feed_index(const model::rss::Store& store, std::uint64_t id) {
    const auto found = std::ranges::find(store.feeds, id, &model::rss::Feed::id);
    if (found == store.feeds.end()) return std::nullopt;
    return static_cast<std::size_t>(found - store.feeds.begin());
}

}  // namespace

RssDialog RssDialog::create(const model::rss::Store& store, std::uint8_t tab) {
    RssDialog dialog;
    dialog.tab = tab;
    // An empty list leaves its selection unset, so a set one starts at a row that exists. No
    // article is selected at first.
    if (!store.feeds.empty()) dialog.feed_sel = 0;
    if (!store.rules.empty()) dialog.rule_sel = 0;
    dialog.minutes = std::to_string(store.minutes);
    return dialog;
}

std::optional<RssOutcome> add_typed_feed(RssDialog& dialog, model::rss::Store& store) {
    // A blank box leaves through here before `error` is touched, so an earlier refusal stays
    // shown.
    if (engine::trim_white_space(dialog.address).empty()) return std::nullopt;
    const auto added = store.add_feed(dialog.address);
    if (!added) {
        dialog.error = i18n::tr("A feed's address starts with http:// or https://.");
        return std::nullopt;
    }
    dialog.address.clear();
    dialog.error.reset();
    // The row is looked up by id because an address already followed can be anywhere in the list,
    // not just at its end.
    dialog.feed_sel = feed_index(store, *added);
    // The old article row belonged to the feed selected before and would point at an unrelated
    // article in this one.
    dialog.article_sel.reset();
    // The list must hold the id: an empty one asks for every feed.
    return FetchFeeds{{*added}};
}

// The pointer leads into the store's own list, so use it before that list changes.
const model::rss::Feed* selected_feed(const RssDialog& dialog, const model::rss::Store& store) {
    if (!dialog.feed_sel || *dialog.feed_sel >= store.feeds.size()) return nullptr;
    return &store.feeds[*dialog.feed_sel];
}

const model::rss::Article* selected_article(const RssDialog& dialog, const model::rss::Store& store) {
    // The feed is settled first, so a stale feed row gives no article even when the article row is
    // a small number.
    const model::rss::Feed* feed = selected_feed(dialog, store);
    if (!feed || !dialog.article_sel || *dialog.article_sel >= feed->articles.size()) return nullptr;
    return &feed->articles[*dialog.article_sel];
}

// The most specific state wins: the selected article, then the feed's error, then its count of
// articles. A feed that was fetched once and failed later therefore shows the error.
StatusLine feeds_status_line(const RssDialog& dialog, const model::rss::Store& store) {
    if (const model::rss::Article* article = selected_article(dialog, store)) {
        const std::string title = i18n::isolate_auto(article->title);
        // The row is in view beside it: the line says why Download is grey.
        if (article->torrent.empty()) {
            return {i18n::tr("No torrent in this article: feeds download torrents only"), LineTone::muted};
        }
        // Without a date the title stands alone, with no separator before it.
        if (article->date.empty()) return {title, LineTone::muted};
        return {i18n::isolate_auto(article->date) + "  \u00b7  " + title, LineTone::muted};
    }
    const model::rss::Feed* feed = selected_feed(dialog, store);
    if (!feed) return {i18n::tr("Type a feed's address above and click Add feed."), LineTone::muted};
    if (feed->error) {
        return {i18n::format_named(i18n::tr("Could not be read: {error}"), {{"error", *feed->error}}),
                LineTone::error};
    }
    // `all_of` is true for an empty list, so the emptiness test is needed: a fetched feed without
    // articles falls through to the plain count.
    if (feed->fetched && !feed->articles.empty() &&
        std::ranges::all_of(feed->articles, [](const model::rss::Article& article) { return article.torrent.empty(); })) {
        return {i18n::tr_n(feed->articles.size(), "{n} article, without a torrent: feeds download torrents only",
                           "{n} articles, none with a torrent: feeds download torrents only"),
                LineTone::muted};
    }
    if (feed->fetched) return {i18n::tr_n(feed->articles.size(), "{n} article", "{n} articles"), LineTone::muted};
    return {i18n::tr("Not fetched yet"), LineTone::muted};
}

bool take_typed_interval(RssDialog& dialog, model::rss::Store& store) {
    // Digits typed in the interface's own script count as theirs.
    std::string digits = i18n::ascii_digits(dialog.minutes);
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    // Cut after the other characters are gone, so they use up no place: "12a345" becomes "12345"
    // and then "1234".
    if (digits.size() > interval_digits) digits.resize(interval_digits);
    // The box is rewritten even when the number is not taken, so stray characters vanish at once.
    dialog.minutes = digits;
    std::uint32_t minutes = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return false;
    // A number still being typed is often too small: the "1" on the way to "12" stays in the box
    // while the store keeps its old value.
    if (minutes < model::rss::least_fetch_minutes || minutes == store.minutes) return false;
    store.minutes = minutes;
    return true;
}

// The presence of `request` tells the two kinds of link apart, not its content, which is empty
// here.
TorrentOffer article_offer(std::string_view link) {
    const std::string_view trimmed = engine::trim_white_space(link);
    TorrentOffer offer{std::string(trimmed), std::nullopt};
    if (const auto address = engine::Url::parse(trimmed);
        address && (address->scheme() == "http" || address->scheme() == "https")) {
        // The empty request: the network settings as they stand now.
        offer.request = ipc::IpcRequest{};
    }
    return offer;
}

}  // namespace harvel::app::feeds
