// The torrent rows' kept places after each kind of edit of the list, read
// as the torrent step reads them, step after step: always those a fresh
// walk of the rows finds.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/torrents/kept_torrent_rows.h"

namespace harvel::app {
namespace {

model::TorrentSpec torrent_named(std::string hash) {
    model::TorrentSpec torrent;
    torrent.hash = std::move(hash);
    return torrent;
}

model::Item row_of(std::uint64_t id, bool torrent) {
    model::Item row;
    row.id = id;
    if (torrent) row.torrent = torrent_named("hash-" + std::to_string(id));
    return row;
}

std::vector<std::size_t> walked(const std::vector<model::Item>& items) {
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < items.size(); ++place) {
        if (items[place].torrent) places.push_back(place);
    }
    return places;
}

TEST(KeptTorrentRows, FollowEveryEditOfTheList) {
    std::vector<model::Item> items;
    items.reserve(16);  // the rows' storage stays: only the checks find the edits
    std::uint64_t list_changes = 0;
    KeptTorrentRows kept;
    struct Step {
        const char* edit;
        std::function<void()> make;
    };
    const std::vector<Step> steps{
        {"an empty list", [] {}},
        {"web and torrent rows arrive", [&] {
             for (std::uint64_t id = 1; id <= 4; ++id) items.push_back(row_of(id, id % 2 == 0));
             ++list_changes;
         }},
        {"nothing changes", [] {}},
        {"a torrent row arrives without a change of the list", [&] { items.push_back(row_of(5, true)); }},
        {"two rows swap places without a change of the list", [&] { std::swap(items[0], items[1]); }},
        {"a torrent row is removed", [&] {
             items.erase(items.begin());
             ++list_changes;
         }},
        {"a web row becomes a torrent row with a change of the list", [&] {
             items[1].torrent = torrent_named("late");
             ++list_changes;
         }},
        {"a torrent row loses its torrent without a change of the list", [&] { items[1].torrent = std::nullopt; }},
    };
    for (const Step& step : steps) {
        step.make();
        kept.follow(items, list_changes);
        EXPECT_EQ(kept.places(), walked(items)) << step.edit;
    }
}

}  // namespace
}  // namespace harvel::app
