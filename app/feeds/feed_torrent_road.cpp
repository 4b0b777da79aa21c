// A rule's match on the torrent road: its link looked up as any torrent,
// then added once, unless a row holds it already or files of its names
// lie in the rule's folder; the outcome reaches the feed step's log.

#include "app/core/app.h"
#include "app/feeds/feed_results.h"
#include "app/torrents/torrent_lookup.h"
#include "i18n/tr.h"

namespace harvel::app {
namespace {

using Kind = feeds::FeedTorrentOutcome::Kind;

}  // namespace

void App::add_feed_torrent(feeds::FeedTorrent torrent) {
    LookupSource source = lookup_source(torrent.link, false, std::nullopt);
    // The feed named the link: it reaches nothing on this computer or its
    // network.
    source.fetch.first.public_peers_only = true;
    auto slot = spawn_torrent_add(std::move(source));
    pending_feed_torrents_.push_back({std::move(torrent), std::move(slot)});
}

void App::finish_feed_torrents() {
    std::vector<std::pair<feeds::FeedTorrent, TorrentLookup>> answered;
    std::erase_if(pending_feed_torrents_, [&](PendingFeedTorrent& pending) {
        auto answer = pending.slot->take();
        if (!answer) return false;
        answered.emplace_back(std::move(pending.torrent), std::move(*answer));
        return true;
    });
    const std::int64_t now = clock->unix_now_secs();
    for (auto& [torrent, answer] : answered) {
        // A rule the user deleted while its torrent was looked up adds
        // nothing, and logs nothing either.
        if (!rss_store.find_rule(torrent.rule_id)) continue;
        if (!answer) {
            apply_rule_lookup({std::move(torrent), {Kind::Failed, std::move(answer.error())}}, now);
            continue;
        }
        const TorrentFit fit = torrent_fit(*answer, torrent.folder);
        if (fit != TorrentFit::Fits) {
            apply_rule_lookup({std::move(torrent), {fit == TorrentFit::InList ? Kind::AlreadyListed : Kind::FilesThere, {}}},
                              now);
            continue;
        }
        const bool from_magnet = is_magnet_source({torrent.link, false, {}});
        const auto added = add_torrent_download({.queue = std::nullopt,
                                                 .torrent = std::move(*answer),
                                                 .new_name = std::nullopt,
                                                 .folder = torrent.folder,
                                                 .files = std::nullopt,
                                                 .category = model::Category{model::CategoryKind::Torrents},
                                                 .start = !torrent.later,
                                                 .from_magnet = from_magnet,
                                                 .in_order = false,
                                                 .quiet = false});
        if (!added) {
            apply_rule_lookup({std::move(torrent), {Kind::Failed, i18n::tr("the torrent could not be saved")}}, now);
            continue;
        }
        if (model::Item* row = find_item(*added)) row->log_line(feeds::added_by_rule_text(torrent));
        apply_rule_lookup({std::move(torrent), {Kind::Added, {}}}, now);
    }
}

}  // namespace harvel::app
