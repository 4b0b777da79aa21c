// What enters as a torrent: a magnet link in any text, and a .torrent file
// read within its cap however large the file or device behind the path.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_folder.h"
#include "torrent/create/torrent_making.h"
#include "torrent/intake/file_choice.h"
#include "torrent/intake/list_limit.h"
#include "torrent/intake/lookup_progress.h"
#include "torrent/intake/magnet_text.h"
#include "torrent/intake/torrent_file_read.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/tests/fixture_rig.h"

namespace harvel::torrent {
namespace {

// Case is ignored in matching the scheme but kept in the result. The ideographic and no-break
// spaces are trimmed like ASCII ones, the "?" must follow "magnet:" directly, and text ahead of
// the link is not skipped.
TEST(Intake, AMagnetLinkIsFoundTrimmedWithItsCaseKept) {
    struct Case {
        std::string_view text;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"  MAGNET:?xt=urn:btih:ABC \n", "MAGNET:?xt=urn:btih:ABC"},
        {"\u3000magnet:?dn=x\u00A0", "magnet:?dn=x"},
        {"magnet:?", "magnet:?"},
        {"magnet:", std::nullopt},
        {"magnet:x?dn=a", std::nullopt},
        {"see magnet:?xt=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(magnet_from_text(c.text), c.link) << c.text;
}

// A valid torrent grown with a "comment" to exactly `size` bytes.
std::string torrent_of_size(const std::string& torrent, std::size_t size) {
    // Opens a new dictionary with the comment and appends the torrent without its own leading "d";
    // the torrent's final "e" then closes the whole.
    const auto grown = [&](std::size_t length) {
        return "d" + rig::s("comment") + rig::s(std::string(length, 'x')) + torrent.substr(1);
    };
    // grown(0) already counts one digit, for its "0". Taking 8 more off starts the search at or
    // just below the target: with an eight-digit length the first try is one byte short and the
    // loop runs once. Each try builds the whole string, so starting close matters. `size` must be
    // at least grown(0).size() + 8, or the unsigned subtraction wraps.
    std::size_t length = size - grown(0).size() - 8;  // the length's own digits come on top
    while (grown(length).size() < size) ++length;
    return grown(length);
}

// Both sides of the cap are tried: a file of exactly the cap is read whole and still passes as a
// torrent, and one byte more is refused.
TEST(Intake, ATorrentFileIsReadUpToTenMebibytesAndNoFurther) {
    const rig::Fixtures fixtures;
    const std::string torrent = fixtures.bytes("mk-single");
    const std::string largest = torrent_of_size(torrent, max_torrent_file_size);
    ASSERT_EQ(largest.size(), 10'485'760u);
    const auto at_cap = fixtures.folder().write("at-cap.torrent", largest);
    const auto read = read_torrent_file(at_cap);
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(*read, largest);
    EXPECT_EQ(check_torrent_bytes(*read), std::nullopt);

    const auto over = fixtures.folder().write("over.torrent", torrent_of_size(torrent, max_torrent_file_size + 1));
    const auto refused = read_torrent_file(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, torrent_file_too_large);
    EXPECT_EQ(refused.error().kind(), i18n::IoKind::InvalidInput);

    // A FIFO nobody writes to would hold the reader at its open for ever.
    const auto fifo = fixtures.folder().path() / "fifo.torrent";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends and a folder has no bytes to read as a file; like the FIFO, both must
    // be refused for their type, not for their size.
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero"), fixtures.folder().path()}) {
        const auto not_a_file = read_torrent_file(path);
        ASSERT_FALSE(not_a_file) << path;
        EXPECT_EQ(not_a_file.error().text, "not a regular file");
        EXPECT_EQ(not_a_file.error().kind(), i18n::IoKind::InvalidInput);
    }
    // A path with nothing behind it keeps its own kind, apart from the InvalidInput of the cases
    // above.
    const auto missing = read_torrent_file(fixtures.folder().path() / "missing.torrent");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), i18n::IoKind::NotFound);
}

TEST(Intake, TheLookUpsProgressIsCopiedFieldByField) {
    MagnetLookup lookup;
    // Every counter gets a different value, so two swapped fields would show.
    for (std::size_t i = 0; i < lookup.counters.size(); ++i) lookup.counters[i] = 10 + i;
    lookup.trackers = 3;
    lookup.dht_nodes = 120;
    lookup.dht_on = true;
    // The second field is dht_nodes: it stays 0 despite the 120 set above, because has_dht is
    // still false. The 11 before the 10 is meant: the first two counters land in the opposite
    // order.
    EXPECT_EQ(lookup_progress(lookup), (MetadataLookupProgress{3, 0, 11, 10, 12, 13, 14, 15, true}));
    lookup.has_dht = true;
    EXPECT_EQ(lookup_progress(lookup).dht_nodes, 120u);
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

// A null pointer stands for an unset variable. Text that is not wholly a usable number falls back
// to 180 seconds instead of being read in part: "2s" does not become 2.
TEST(TorrentListLimit, TheTestVariableShortensTheUsualThreeMinutes) {
    using std::chrono::seconds;
    EXPECT_EQ(list_limit_of(nullptr), seconds(180));
    EXPECT_EQ(list_limit_of("2"), seconds(2));
    for (const char* unusable : {"", "two", "-1", "2s", "99999999999"}) {
        EXPECT_EQ(list_limit_of(unusable), seconds(180)) << unusable;
    }
}

TEST(FileChoice, NamesTheFirstNumberOfNoRealFile) {
    TorrentInfo info;
    info.files = {{"a", 1, false}, {".pad/1", 1, true}, {"b", 1, false}};
    // A file's number is its position in the list, padding included: 0 is "a", 1 the padding and 2
    // "b". In `beyond`, both 3 (past the end) and 1 (padding) are unknown; 3 is reported since it
    // is asked for first, not the smaller number.
    const std::vector<std::uint64_t> real{2, 0}, padding{0, 1}, beyond{2, 3, 1};
    EXPECT_EQ(unknown_file_number(info, real), std::nullopt);
    EXPECT_EQ(unknown_file_number(info, padding), 1u);
    EXPECT_EQ(unknown_file_number(info, beyond), 3u);
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(TorrentMaking, TheTorrentIsNamedAfterTheLastRealComponent) {
    harvel::testing::TempFolder folder;
    const auto shared = folder.path() / "shared";
    std::filesystem::create_directories(shared / "inner");
    harvel::testing::write_file(shared / "inner" / "one.bin", std::string(5000, 'x'));
    // A trailing "/" or "/." leaves an empty or "." last component, which must be passed over to
    // reach "shared".
    for (const std::string& form : {shared.string(), shared.string() + "/", shared.string() + "/."}) {
        const auto made = make_torrent(form);
        ASSERT_TRUE(made) << form << ": " << made.error().message;
        const auto info = read_torrent_info(made->metainfo);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, "shared") << form;
        // The hash reported on making must be the one read back from the metainfo it came with.
        EXPECT_EQ(info->info_hash, made->info_hash);
        EXPECT_EQ(info->piece_length, made_piece_length);
    }
    // A path ending in ".." is refused, not resolved, even though this one leads to the existing
    // "shared" folder; the message quotes the path as given.
    const auto parent = (shared / "inner" / "..").string();
    EXPECT_EQ(make_torrent(parent).error(), (MakeFailure{"cannot determine basename of \"" + parent + "\"", {}}));
}

}  // namespace
}  // namespace harvel::torrent
