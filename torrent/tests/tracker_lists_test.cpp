// A .torrent's trackers read, stripped and merged by our bencode reader:
// small hand-written dictionaries for each rule, then real torrents from
// mktorrent and hostile ones from a python writer, whose results
// python3-libtorrent must give the same info hash and transmission-show
// must list with only trackers we accept.

#include "torrent/trackers/tracker_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/program_output.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {
namespace {

using rig::s;
// Checks three operations on the raw bytes of a .torrent: torrent_trackers reads the addresses,
// strip_unusable_trackers drops the refused ones, and merged_tracker_list adds new ones. The table
// tests compare exact output bytes, built from the constants and the tier builder here. The
// fixture tests strip a file first and merge into the stripped bytes, then have outside programs
// read both results. An empty optional means the input could not be read, which differs from
// getting the same bytes back.
std::string tiers(std::initializer_list<std::initializer_list<std::string_view>> list) {
    std::string out = "l";
    for (const auto& tier : list) {
        out += "l";
        for (std::string_view address : tier) out += s(address);
        out += "e";
    }
    return out + "e";
}

// The smallest info dictionary these cases need: a single file a.txt of 5 bytes, with its keys
// already in sorted order.
const std::string info = s("info") + "d" + s("length") + "i5e" + s("name") + s("a.txt") + "e";
const std::string local = "http://127.0.0.1:6969/announce";
const std::string a = "http://a.example.org/announce";
const std::string b = "udp://b.example.org:6969";
const std::string c = "https://c.example.org/announce";

TEST(TrackerLists, ListsTiersInOrderElseTheOneAnnounce) {
    struct Case {
        std::string torrent;
        std::vector<std::string> trackers;
    };
    // A tracker repeated in a later tier is listed once, so {a, b} and {b, c} give a, b, c.
    // announce counts only when announce-list yields nothing: beside an empty list a is returned,
    // beside a list holding c it is ignored. Blank addresses vanish, an invalid byte becomes
    // U+FFFD, and a single byte after the dictionary makes the whole result empty.
    const Case cases[] = {
        {"d" + s("announce-list") + tiers({{a, b}, {b, c}}) + info + "e", {a, b, c}},
        {"d" + s("announce") + s(a) + s("announce-list") + "le" + info + "e", {a}},
        {"d" + s("announce") + s(" " + a + "\t") + info + "e", {a}},
        {"d" + s("announce") + s(a) + s("announce-list") + tiers({{c}, {}}) + info + "e", {c}},
        {"d" + s("announce") + "i1e" + info + "e", {}},
        {"d" + s("announce-list") + tiers({{"", "  "}}) + info + "e", {}},
        {"d" + s("announce") + s("\xFF") + "e", {"\uFFFD"}},
        {"d" + s("announce") + s(a) + "ex", {}},
        {"not bencode", {}},
    };
    // Inside the loop c is the case and hides the tracker constant of the same name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torrent);
        EXPECT_EQ(torrent_trackers(c.torrent), c.trackers);
    }
}

TEST(TrackerLists, StrippingRemovesRefusedTrackersAndKeepsEveryOtherByte) {
    struct Case {
        std::string torrent;
        bool refuse_udp;
        std::optional<std::string> stripped;
    };
    // Both keys sort after announce and announce-list, so a case can put tracker entries in front
    // and still have sorted keys.
    const std::string rest = s("comment") + s("x") + info;
    // Removal works upwards: a refused address goes, a tier left empty goes with it, and a list
    // left without tiers takes its key along. So {a, local}, {local}, {b} becomes {a}, {b}.
    // Tracker values of the wrong type make the file unreadable instead of being dropped. The
    // length +3 is read as 3, and abc is then refused as a tracker. In 5:abc only four bytes
    // follow the colon, counting the closing e, so the string runs past the end.
    const Case cases[] = {
        {"d" + s("announce") + s(local) + rest + "e", false, "d" + rest + "e"},
        {"d" + s("announce") + s(a) + rest + "e", false, "d" + s("announce") + s(a) + rest + "e"},
        {"d" + s("announce-list") + tiers({{a, local}, {local}, {b}}) + rest + "e", false,
         "d" + s("announce-list") + tiers({{a}, {b}}) + rest + "e"},
        {"d" + s("announce-list") + tiers({{a}, {b}}) + rest + "e", true, "d" + s("announce-list") + tiers({{a}}) + rest + "e"},
        {"d" + s("announce-list") + tiers({{local}, {}}) + rest + "e", false, "d" + rest + "e"},
        {"d" + info + s("announce") + s(a) + "e", false, "d" + info + s("announce") + s(a) + "e"},  // order kept
        {"d" + s("announce-list") + "l" + "l+3:abce" + "e" + rest + "e", false, "d" + rest + "e"},
        {"d" + s("announce") + "i7e" + rest + "e", false, std::nullopt},
        {"d" + s("announce-list") + "l" + "l" + s(a) + "i3e" + "e" + "e" + rest + "e", false, std::nullopt},
        {"d" + s("announce-list") + "l" + s(a) + "e" + rest + "e", false, std::nullopt},
        {"d" + rest + "e" + "x", false, std::nullopt},
        {"d" + rest, false, std::nullopt},
        {"l" + rest + "e", false, std::nullopt},
        {"d" + s("k") + "-1:" + "e", false, std::nullopt},
        {"d" + s("k") + "ie" + "e", false, "d" + s("k") + "ie" + "e"},  // an integer's digits are not read
        {"d" + s("k") + "i-x1e" + "e", false, "d" + s("k") + "i-x1e" + "e"},
        {"d" + s("k") + "5:abc" + "e", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torrent);
        EXPECT_EQ(strip_unusable_trackers(c.torrent, c.refuse_udp), c.stripped);
    }
}

TEST(TrackerLists, NestingIsReadTo64LevelsBelowATopLevelValue) {
    std::string deep = "le";
    // Each turn wraps one more list around the empty one, so the innermost list lies 64 levels
    // below the outermost, the deepest position still read.
    for (int i = 0; i < 64; ++i) deep = "l" + deep + "e";  // 65 lists
    const std::string ok = "d" + s("deep") + deep + "e";
    EXPECT_EQ(strip_unusable_trackers(ok, false), ok);
    // Also 65 lists after the loop, but the innermost holds a string, which lies 65 levels down.
    // The limit therefore counts every nested value, not just lists.
    std::string too_deep = "l" + s("x") + "e";
    for (int i = 0; i < 64; ++i) too_deep = "l" + too_deep + "e";
    EXPECT_EQ(strip_unusable_trackers("d" + s("deep") + too_deep + "e", false), std::nullopt);
}

TEST(TrackerLists, MergingAppendsNewTrackersAsTiersWithKeysSorted) {
    struct Case {
        std::string torrent;
        std::vector<std::string> extra;
        std::optional<std::string> merged;
    };
    const std::string only_a = "d" + s("announce") + s(a) + info + "e";
    // Extra addresses are trimmed and compared with those already present. When none is new, the
    // input comes back byte for byte, even with an integer as announce-list; with a new one that
    // integer is an error. Each new address gets its own tier, after a first tier made from
    // announce if there was no list or an empty one. Without an announce, the first new address
    // fills it. Sorting keeps equal keys in their old order: the two a entries stay 2, then 4.
    const Case cases[] = {
        {only_a, {" " + a + " ", ""}, only_a},
        {only_a, {b, c, b}, "d" + s("announce") + s(a) + s("announce-list") + tiers({{a}, {b}, {c}}) + info + "e"},
        {"d" + info + "e", {b, c}, "d" + s("announce") + s(b) + s("announce-list") + tiers({{b}, {c}}) + info + "e"},
        {"d" + info + s("announce-list") + tiers({{a, c}}) + s("announce") + s(a) + "e", {b},
         "d" + s("announce") + s(a) + s("announce-list") + tiers({{a, c}, {b}}) + info + "e"},
        {"d" + s("announce-list") + "le" + s("announce") + s(a) + "e", {c},
         "d" + s("announce") + s(a) + s("announce-list") + tiers({{a}, {c}}) + "e"},
        {"d" + s("zz") + "i1e" + s("a") + "i2e" + s("ab") + "i3e" + s("a") + "i4e" + "e", {c},
         "d" + s("a") + "i2e" + s("a") + "i4e" + s("ab") + "i3e" + s("announce") + s(c) + s("announce-list") +
             tiers({{c}}) + s("zz") + "i1e" + "e"},
        {"d" + s("announce-list") + "i1e" + "e", {c}, std::nullopt},
        {"d" + s("announce-list") + "i1e" + "e", {}, "d" + s("announce-list") + "i1e" + "e"},
        {"x", {c}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torrent);
        EXPECT_EQ(merged_tracker_list(c.torrent, c.extra), c.merged);
    }
}

// ---- Real torrents and their readers

std::vector<std::string> info_hashes(const std::vector<std::filesystem::path>& files) {
    // All files go to one run of the script, and callers match the results to the files by
    // position.
    std::vector<std::string> arguments{"infohash"};
    for (const auto& file : files) arguments.push_back(file.string());
    return rig::fixtures_script(arguments);
}

// transmission-show's TRACKERS section, one list per tier.
std::vector<std::vector<std::string>> shown_tiers(const std::filesystem::path& file) {
    const auto run = testing::program_output({"transmission-show", file.string()});
    // This check doesn't end the function: after a failed run the empty text is parsed and no
    // tiers are returned.
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    std::vector<std::vector<std::string>> shown;
    bool in_trackers = false;
    // The tier heading must be tested before the general indented line, since it starts with two
    // spaces as well and would otherwise be taken for an address. Indented lines before the first
    // heading are skipped, because there is no tier to put them in.
    for (const std::string& line : rig::lines_of(run ? run->output : "")) {
        if (line == "TRACKERS") in_trackers = true;
        else if (line == "FILES") in_trackers = false;
        else if (in_trackers && line.starts_with("  Tier #")) shown.emplace_back();
        else if (in_trackers && line.starts_with("  ") && !shown.empty()) shown.back().push_back(line.substr(2));
    }
    return shown;
}

class RealTorrents : public ::testing::Test {
protected:
    std::filesystem::path fixture(std::string_view name) const { return fixtures.path(name); }
    // googletest builds a new fixture object for each test, so tests don't share this member or
    // the files written through it.
    rig::Fixtures fixtures;
};

TEST_F(RealTorrents, RewrittenBytesKeepTheInfoHashAndListOnlyUsableTrackers) {
    const std::string names[] = {"mk-single", "mk-multi", "mk-tiers", "mk-local-name", "mk-loopback", "mk-mixed",
                                 "unsorted-keys", "name-con", "nested-65"};
    // Neither address may already be in a fixture for the merge to add both; the udp one stays
    // usable because this test passes false for refuse_udp.
    const std::vector<std::string> extra{"http://extra.example.org/announce", "udp://extra.example.net:6969"};
    std::vector<std::filesystem::path> originals;
    std::vector<std::filesystem::path> rewritten;
    for (const std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const std::string bytes = testing::read_file(fixture(name));
        const auto stripped = strip_unusable_trackers(bytes, false);
        ASSERT_TRUE(stripped);
        const auto merged = merged_tracker_list(*stripped, extra);
        ASSERT_TRUE(merged);
        for (const auto& [suffix, result] : {std::pair{"-stripped", *stripped}, std::pair{"-merged", *merged}}) {
            const auto path = fixtures.folder().write(std::string(name) + suffix + ".torrent", result);
            // The original is recorded once per rewritten file, so both lists line up by index:
            // mk-single stands at 0 and 1, beside its stripped and its merged form.
            originals.push_back(fixture(name));
            rewritten.push_back(path);
            std::vector<std::string> listed;
            for (const auto& tier : shown_tiers(path)) {
                EXPECT_FALSE(tier.empty()) << path;
                for (const std::string& tracker : tier) {
                    EXPECT_TRUE(tracker_url_ok(tracker, false)) << tracker;
                    listed.push_back(tracker);
                }
            }
            // The order must match too: our reader has to list the addresses as the outside
            // program shows them, tier after tier.
            const auto kept = torrent_trackers(result);
            EXPECT_EQ(listed, kept) << path;
        }
    }
    const auto before = info_hashes(originals);
    const auto after = info_hashes(rewritten);
    ASSERT_EQ(before.size(), originals.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Without this check, two files that both gave "-" would compare as equal and pass.
        EXPECT_NE(before[i], "-") << originals[i];
        EXPECT_EQ(after[i], before[i]) << rewritten[i];
    }
}

TEST_F(RealTorrents, ALoopbackOnlyTorrentLosesItsAnnounceEntryAndNothingElse) {
    const std::string bytes = testing::read_file(fixture("mk-loopback"));
    const auto stripped = strip_unusable_trackers(bytes, false);
    ASSERT_TRUE(stripped);
    std::string expected = bytes;
    const std::string entry = s("announce") + s(local);
    const std::size_t at = expected.find(entry);
    // Must be fatal, since erase throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    expected.erase(at, entry.size());
    EXPECT_EQ(*stripped, expected);
    EXPECT_TRUE(shown_tiers(fixtures.folder().write("stripped.torrent", *stripped)).empty());
}

TEST_F(RealTorrents, HostileTrackerValuesAndTrailingBytesAreUnreadable) {
    for (const std::string_view name : {"announce-integer", "announce-list-integer", "trailing-byte", "nested-66"}) {
        const std::string bytes = testing::read_file(fixture(name));
        EXPECT_EQ(strip_unusable_trackers(bytes, false), std::nullopt) << name;
        EXPECT_TRUE(torrent_trackers(bytes).empty()) << name;
    }
    // The extra list must not be empty: merging nothing returns the input as it is, even when its
    // announce-list is an integer.
    const std::vector<std::string> extra{c};
    for (const std::string_view name : {"announce-list-integer", "trailing-byte", "nested-66"})
        EXPECT_EQ(merged_tracker_list(testing::read_file(fixture(name)), extra), std::nullopt) << name;
}

}  // namespace
}  // namespace harvel::torrent
