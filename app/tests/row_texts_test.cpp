// The row's texts: the status column's cases (waiting, a percentage with
// two decimals, a video held below 100 %, a service's progress, a check),
// the time left, the list's cells, and the cache of idle rows against
// fresh texts over many random changes.

#include <gtest/gtest.h>

#include <random>

#include "app/core/row_texts.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"

namespace harvel::app {
namespace {

// Builds a bare row without an address or destination, so the texts under test must come from the
// fields set here or by the test itself.
model::Item row(model::Status status, std::uint64_t downloaded, std::optional<std::uint64_t> size) {
    model::Item item;
    item.id = 1;
    item.file_name = "setup.tar.gz";
    item.status = status;
    item.downloaded = downloaded;
    item.size = size;
    return item;
}

TEST(RowStatusText, ShowsTheFirstThatApplies) {
    model::Item video = row(model::Status::Downloading, 1000, 1000);
    video.video = model::VideoSpec{};
    model::Item unknown_size = row(model::Status::Downloading, 2048, std::nullopt);
    struct Case {
        const char* name;
        model::Item item;
        std::string text;
    };
    // A queued row with 250 of 1000 bytes shows 25 per cent and no longer waits. The video has all
    // 1000 bytes but is still downloading, so it reads 99.9 and not 100. With an unknown size the
    // byte count stands in for a percentage, and with no bytes either the text is empty.
    const Case cases[] = {
        {"queued, nothing in", row(model::Status::Queued, 0, 1000), "Waiting"},
        {"queued with bytes", row(model::Status::Queued, 250, 1000), i18n::format_percent(0.25, 2)},
        {"stopped with a size", row(model::Status::Stopped, 1, 3), "Stopped " + i18n::format_percent(1.0 / 3, 2)},
        {"stopped, size unknown", row(model::Status::Stopped, 5, std::nullopt), "Stopped"},
        {"video with every byte", video, i18n::format_percent(0.999, 2)},
        {"downloading, size unknown", unknown_size, model::size_text(2048)},
        {"downloading, nothing yet", row(model::Status::Downloading, 0, std::nullopt), ""},
        {"complete", row(model::Status::Complete, 10, 10), "Complete"},
        {"error", row(model::Status::Error, 0, std::nullopt), "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item_status_text(c.item, {}), c.text);
    }
}

TEST(RowStatusText, ALiveServiceCheckOrMergeComesFirst) {
    const model::Item item = row(model::Status::Downloading, 10, 100);
    engine::DownloadSnapshot snapshot;
    snapshot.resolver_report = engine::ResolverReport{.service = "Filebox", .progress = std::nullopt};
    // Holds a pointer to the snapshot, so the changes made to it below are seen through the same
    // live value. The snapshot must outlive it.
    const RowLive live{.snapshot = &snapshot, .transfer = true, .speed = 0};
    // The row has 10 of 100 bytes, yet the service's report is shown in place of 10 per cent. Dots
    // stand for progress the service does not give.
    EXPECT_EQ(item_status_text(item, live), "... at Filebox");
    snapshot.resolver_report->progress = 0.5F;
    EXPECT_EQ(item_status_text(item, live), i18n::format_percent(0.5, 2) + " at Filebox");

    // The report is dropped first, so that the merge and check texts are tested without one.
    snapshot.resolver_report.reset();
    snapshot.status = engine::DownloadStatus::Merging;
    EXPECT_EQ(item_status_text(item, live), "Merging ...");
    // The two texts differ on purpose of the test: the status column has a space before the dots,
    // the post-processing cell has none. Once a fraction is known, the cell adds it without
    // decimals.
    EXPECT_EQ(item_postprocess_text(item, live, false), "Merging...");
    snapshot.fraction = 0.4;
    EXPECT_EQ(item_postprocess_text(item, live, false), "Merging... (" + i18n::format_percent(0.4, 0) + ")");
    snapshot.status = engine::DownloadStatus::Verifying;
    EXPECT_EQ(item_status_text(item, live), "Checking " + i18n::format_percent(0.4, 0));
}

TEST(RowStatusText, ATorrentWithNoWayToAPeerSaysSoNamingWhatItTried) {
    model::Item item = row(model::Status::Downloading, 0, 1000);
    item.torrent = model::TorrentSpec{};
    struct Case {
        torrent::PeerSearch search;
        std::string_view text;
    };
    // The two flags vary independently: one picks the words about trackers, the other those about
    // the DHT, so all four combinations are listed.
    const Case cases[] = {
        {{.trackers_refused = false, .dht_on = true},
         "No peer can be found: the torrent names no tracker and no peer, and the DHT found none"},
        {{.trackers_refused = false, .dht_on = false},
         "No peer can be found: the torrent names no tracker and no peer, and the DHT is off"},
        {{.trackers_refused = true, .dht_on = true},
         "No peer can be found: every tracker the torrent names was refused, it names no peer, and the DHT found "
         "none"},
        {{.trackers_refused = true, .dht_on = false},
         "No peer can be found: every tracker the torrent names was refused, it names no peer, and the DHT is off"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item_status_text(item, {.transfer = true, .no_peer_source = c.search}), c.text);
    }
    // The same row without a peer search falls back to its percentage, 0 of 1000 bytes, which
    // shows that the message comes from no_peer_source alone.
    EXPECT_EQ(item_status_text(item, {.transfer = true}), i18n::format_percent(0, 2));
    // A stopped row says it is stopped, whatever its peers.
    item.status = model::Status::Stopped;
    EXPECT_EQ(item_status_text(item, {.transfer = true, .no_peer_source = torrent::PeerSearch{}}),
              item_status_text(item, {.transfer = true}));
}

TEST(RowCells, AGuessedSizeReadsAsAbout) {
    // The size is 33,554,432 bytes, so 32.00 MB also fixes a megabyte at 1024 times 1024 bytes.
    // The two checks differ only in the estimate flag.
    const model::Item item = row(model::Status::Downloading, 100, 32 * 1024 * 1024);
    EXPECT_EQ(row_texts(item, {.transfer = true, .size_estimated = true}, false).size, "about 32.00 MB");
    EXPECT_EQ(row_texts(item, {.transfer = true}, false).size, "32.00 MB");
}

TEST(RowTimeLeft, NeedsASizeAndASpeedAboveOneBytePerSecond) {
    const model::Item item = row(model::Status::Downloading, 400, 1000);
    engine::DownloadSnapshot snapshot;
    snapshot.status = engine::DownloadStatus::Downloading;
    snapshot.size = 1000;
    snapshot.downloaded = 400;
    // 1000 - 400 leaves 600 bytes, which at 100 bytes per second takes 6 seconds.
    EXPECT_EQ(item_time_left(item, {.snapshot = &snapshot, .transfer = true, .speed = 100}),
              model::duration_text(6));
    EXPECT_EQ(item_time_left(item, {.snapshot = &snapshot, .transfer = true, .speed = 0.5}), "");
    // The snapshot still says 1000 here, but the row has no size of its own, and that is enough to
    // leave the time empty.
    EXPECT_EQ(item_time_left(row(model::Status::Downloading, 400, std::nullopt),
                             {.snapshot = &snapshot, .transfer = true, .speed = 100}),
              "");
    EXPECT_EQ(item_time_left(item, {}), "");
}

TEST(RowCells, KindExtensionAndTheTorrentsRatio) {
    model::Item item = row(model::Status::Complete, 0, 10);
    // A name ending in a dot has an empty extension, not the dot or the whole name. In a.b.iso
    // further down, only the part after the last dot counts.
    item.file_name = "name.";
    item.description = "notes";
    RowTexts texts = row_texts(item, {}, true);
    EXPECT_EQ(texts.extension, "");
    EXPECT_EQ(texts.kind, "Web");
    EXPECT_EQ(texts.description, "notes");
    EXPECT_TRUE(texts.marked);
    // The description "notes" is still set, so the later check shows that an error takes its place
    // in the cell.
    item.error = "the server refused";
    item.torrent = model::TorrentSpec{};
    item.file_name = "a.b.iso";
    texts = row_texts(item, {}, false);
    EXPECT_EQ(texts.extension, "iso");
    EXPECT_EQ(texts.kind, "Torrent");
    EXPECT_EQ(texts.ratio, i18n::format_decimal(0, 2));
    EXPECT_EQ(texts.description, "the server refused");
    // The torrent is cleared before the gallery is set, so the row is of one kind only when its
    // kind is read.
    item.torrent.reset();
    item.gallery = model::GallerySpec{};
    EXPECT_EQ(row_texts(item, {}, false).kind, "Gallery");
}

TEST(KeptRowTexts, GivesBackEveryTextAsMade) {
    // Every text differs from the others, so two fields swapped while packing would show up. They
    // also cover a name of multi-byte letters and a description too long to be stored inline.
    RowTexts full;
    full.status_key = "Downloading";
    full.file_name = "نام یک فایل بلند.zip";
    full.extension = "zip";
    full.marked = true;
    full.size = "1.5 GB";
    full.status = "42%";
    full.time_left = "3m 12s";
    full.speed = "1.2 MB/s";
    full.last_try = "2026-12-31 23:59";
    full.description = "a description longer than a short text keeps inline";
    full.added = "2026-12-01 10:00";
    full.kind = "Torrent";
    full.peers = "12";
    full.ratio = "0.25";
    full.upload_speed = "20 KB/s";
    full.postprocess = "Merging";
    RowTexts empty_detail = full;
    // An empty post-processing text and a missing one are different states. Both are packed, and
    // has_value must tell them apart afterwards.
    empty_detail.postprocess = "";
    RowTexts no_detail = full;
    no_detail.postprocess.reset();
    no_detail.marked = false;
    for (const RowTexts& texts : {full, empty_detail, no_detail, RowTexts{}}) {
        const KeptRowTexts kept(texts);
        EXPECT_EQ(kept.unpacked(), texts);
        // Reads one field straight from the packed form, a separate path from unpacking all of
        // them.
        EXPECT_EQ(kept.text(KeptRowTexts::Field::upload_speed), texts.upload_speed);
        EXPECT_EQ(kept.postprocess().has_value(), texts.postprocess.has_value());
    }
}

TEST(RowTextCache, KeepsIdleRowsInStepWithFreshTexts) {
    // The fixed seed repeats the same draws in the same build, so the change number in a failure
    // message can be reached again.
    std::mt19937 random(207);
    std::vector<model::Item> rows;
    for (std::uint64_t id = 1; id <= 200; ++id) {
        model::Item item = row(model::Status::Queued, 0, std::nullopt);
        item.id = id;
        rows.push_back(item);
    }
    RowTextCache cache;
    // Called once before the loop, so all 10,000 changes fall within one frame and the cache has
    // to notice each of them without a new frame starting.
    cache.start_frame();
    for (int change = 0; change < 10'000; ++change) {
        // The vector no longer grows after the loop above, so references into it stay valid.
        model::Item& item = rows[random() % rows.size()];
        // Texts handed out earlier are held by the shown rows: a change
        // makes new ones and leaves these as they were.
        const std::shared_ptr<const KeptRowTexts> held = cache.texts(item, row_live(item), false);
        // A full copy taken before the change. Comparing held with itself later would prove
        // nothing.
        const RowTexts held_then = held->unpacked();
        switch (random() % 7) {
            // Draws the values 0 to 4 only, so a status added beyond them would not be covered
            // until the bound is raised.
            case 0: item.status = static_cast<model::Status>(random() % 5); break;
            // Drawn without regard to the size, so a row can hold more bytes than its size. The
            // cached and fresh texts must agree there too.
            case 1: item.downloaded = random() % 5000; break;
            case 2: item.size = random() % 2 ? std::optional<std::uint64_t>(random() % 5000 + 1) : std::nullopt; break;
            case 3: item.file_name = "file" + std::to_string(random() % 50) + (random() % 2 ? ".zip" : ""); break;
            case 4: item.error = random() % 2 ? std::optional<std::string>("failed") : std::nullopt; break;
            case 5:
                // A torrent sharing without a job: its figures as the torrent step read them.
                item.torrent = model::TorrentSpec{};
                // These figures sit on the row and not in a snapshot, so the cache must also
                // notice a change in them. No case removes the torrent again, so later changes to
                // the row build on it.
                item.torrent_peers = random() % 4;
                item.torrent_upload_speed = static_cast<double>(random() % 3) * 1000.0;
                break;
            default:
                if (random() % 2) {
                    item.video = model::VideoSpec{};
                } else {
                    item.video.reset();
                }
        }
        const bool marked = random() % 2;
        // Fresh texts are the yardstick. The row was last asked for unmarked, so a changed mark
        // alone must already give new texts, even when the drawn change set a field to the value
        // it had.
        ASSERT_EQ(cache.texts(item, row_live(item), marked)->unpacked(), row_texts(item, row_live(item), marked)) << "change " << change;
        // The shared pointer keeps the old texts alive after the cache has replaced them, and they
        // must not have been rewritten in place.
        ASSERT_EQ(held->unpacked(), held_then) << "change " << change;
        // Most rows did not change since they were last asked: kept texts.
        const model::Item& other = rows[random() % rows.size()];
        // The draw can hit the row just changed, perhaps last asked for as marked. Asking with
        // false must then bring back unmarked texts.
        ASSERT_EQ(cache.texts(other, row_live(other), false)->unpacked(), row_texts(other, row_live(other), false))
            << "change " << change;
    }
}

}  // namespace
}  // namespace harvel::app
