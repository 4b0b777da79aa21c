// .torrent bytes through the engine's reader and our check of the names as
// the metainfo spells them: real torrents from mktorrent and
// python3-libtorrent (padding files), hostile names the engine alone would
// have written somewhere, the magnet link made from the bytes as
// python3-libtorrent reads it, and where the files go.

#include "torrent/metainfo/metainfo.h"

#include <gtest/gtest.h>

#include "torrent/intake/torrent_targets.h"
#include "torrent/names/name_check.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

namespace r = reasons;

// Each test gets its own Fixtures, and the expected hashes come from the fixtures script instead
// of constants.
class Metainfo : public ::testing::Test {
protected:
    std::string hash_of(std::string_view name) const {
        const auto lines = rig::fixtures_script({"infohash", fixtures.path(name).string()});
        // A script that prints nothing gives an empty hash, since front() on an empty list is
        // undefined; the comparison in the test then reports the mismatch.
        return lines.empty() ? std::string() : lines.front();
    }
    rig::Fixtures fixtures;
};

TEST_F(Metainfo, RealTorrentsListTheirFilesUnderTheOraclesInfoHash) {
    struct Case {
        std::string_view name;
        std::vector<TorrentFile> files;
    };
    // In padding-one the two sizes add up to one round block: 5 + 16379 = 16384. The padding file
    // stays in the list, marked by its flag, so callers have to skip it themselves.
    const Case cases[] = {
        {"mk-single", {{"single.bin", 40000, false}}},
        {"mk-multi", {{"a.txt", 1000, false}, {"sub/b.bin", 70000, false}}},
        {"padding-one", {{"a.bin", 5, false}, {".pad/16379", 16379, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const auto info = read_torrent_info(fixtures.bytes(c.name));
        // The assert has to come before the reads through info, which holds an error and no value
        // when reading fails.
        ASSERT_TRUE(info) << torrent_error_display(info.error());
        EXPECT_EQ(info->info_hash, hash_of(c.name));
        EXPECT_EQ(info->files, c.files);
    }
}

TEST_F(Metainfo, AHybridTorrentUsesItsV1HashAndItsPaddingNeverCounts) {
    const auto info = read_torrent_info(fixtures.bytes("lt-hybrid"));
    ASSERT_TRUE(info) << torrent_error_display(info.error());
    EXPECT_EQ(info->info_hash, hash_of("lt-hybrid"));
    EXPECT_EQ(info->name, "pack");
    EXPECT_EQ(info->piece_length, 16384u);
    // The real bytes are summed here by hand, so payload_size is compared with a figure it did not
    // produce. The padded flag shows that the list did hold padding, without which the sum would
    // prove nothing about leaving it out.
    std::uint64_t real = 0;
    bool padded = false;
    for (const TorrentFile& file : info->files) {
        if (file.padding) padded = true;
        else real += file.size;
    }
    EXPECT_TRUE(padded);
    EXPECT_EQ(real, 71000u);
    EXPECT_EQ(payload_size(*info), 71000u);
    EXPECT_EQ(torrent_target_folder(*info, "/downloads"), "/downloads/pack");

    const auto one = read_torrent_info(fixtures.bytes("padding-one"));
    ASSERT_TRUE(one);
    EXPECT_EQ(payload_size(*one), 5u);
    // One real file and one padding file count as a single file, so the target is the download
    // folder itself, while the hybrid torrent above gets /downloads/pack.
    EXPECT_EQ(torrent_target_folder(*one, "/downloads"), "/downloads");
}

TEST_F(Metainfo, RawNamesAreCheckedBeforeTheEngineWritesAnything) {
    struct Case {
        std::string_view fixture;
        TorrentError refusal;
    };
    // The refusal carries the whole path joined with "/", so path-dotdot is reported as a/../b. A
    // slash inside one name reads much the same, a/b, but has the separator reason. The NUL case
    // passes its length, 3, because a plain literal would end after the "a". For case-clash the
    // name is the one of the later file.
    const Case cases[] = {
        {"name-dotdot", unsafe_name("..", r::empty_or_dots)},
        {"path-dotdot", unsafe_name("a/../b", r::empty_or_dots)},
        {"name-con", unsafe_name("CON", r::device_name)},
        {"name-con-space", unsafe_name("con .txt", r::device_name)},
        {"name-com-super", unsafe_name("COM\u00B2", r::device_name)},
        {"name-backslash", unsafe_name("a\\b", r::separator_or_control)},
        {"name-slash", unsafe_name("a/b", r::separator_or_control)},
        {"name-nul", unsafe_name(std::string("a\0b", 3), r::separator_or_control)},
        {"name-trailing-dot", unsafe_name("notes.", r::trailing_dot_or_space)},
        {"case-clash", unsafe_name("README.TXT", r::case_clash)},
        {"file-and-folder", unsafe_name("docs/a.txt", r::file_and_folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture));
        const std::string bytes = fixtures.bytes(c.fixture);
        EXPECT_EQ(check_torrent_bytes(bytes), c.refusal);
        // The same bytes go through the check alone and through the full reader, and both have to
        // give the same refusal, so no caller of read_torrent_info gets past the name rules.
        const auto info = read_torrent_info(bytes);
        ASSERT_FALSE(info);
        EXPECT_EQ(info.error(), c.refusal);
    }
    EXPECT_EQ(torrent_error_display(*check_torrent_bytes(fixtures.bytes("case-clash"))),
              "this torrent has a file name that isn't safe to write here: README.TXT "
              "(two files whose names differ only by letter case)");
    // A file entry without a path (found by the fuzz program: the engine's
    // reader must not be asked for a list that isn't one).
    const std::string pathless = "d" + rig::s("info") + "d" + rig::s("files") + "l" + "d" + rig::s("length") + "i5e" +
                                 rig::s("xpath") + "l" + rig::s("a") + "e" + "e" + "e" + rig::s("name") + rig::s("p") +
                                 rig::s("piece length") + "i16384e" + rig::s("pieces") + rig::s(std::string(20, '\0')) +
                                 "ee";
    // The entry spells its key "xpath", so it has no path at all and the refusal has an empty name
    // to show. The rest is well formed, with sorted keys and 20 bytes of piece hash, which leaves
    // the path as the only reason.
    EXPECT_EQ(check_torrent_bytes(pathless), unsafe_name("", r::no_name));
    // A lone integer is valid bencoding but no dictionary, so it counts as not a torrent.
    EXPECT_EQ(check_torrent_bytes("i5e"), (TorrentError{TorrentError::Kind::NotATorrent, {}, {}}));
    // A padding file named CON is never written.
    EXPECT_EQ(check_torrent_bytes(fixtures.bytes("padding-con")), std::nullopt);
}

TEST_F(Metainfo, AVersionTwoOnlyTorrentIsRefused) {
    // This refusal is an engine error with its own text, not NotATorrent, so the user learns why
    // the file is refused. The magnet maker has no error to return and gives nullopt.
    EXPECT_EQ(check_torrent_bytes(fixtures.bytes("lt-v2-only")), engine_error(std::string(v2_only_text)));
    EXPECT_EQ(magnet_from_torrent(fixtures.bytes("lt-v2-only")), std::nullopt);
}

TEST_F(Metainfo, WhatIsNotMetainfoIsNotATorrent) {
    const TorrentError not_torrent{TorrentError::Kind::NotATorrent, {}, {}};
    // Empty input takes the same way out as random bytes: one plain NotATorrent without a name or
    // text.
    for (const std::string& bytes : {std::string("random bytes \x01\x02"), std::string(), fixtures.bytes("unnamed")}) {
        EXPECT_EQ(check_torrent_bytes(bytes), not_torrent);
        EXPECT_EQ(magnet_from_torrent(bytes), std::nullopt);
    }
}

TEST_F(Metainfo, TheMagnetLinkReadsBackInPythonLibtorrent) {
    struct Case {
        std::string_view fixture;
        std::string name;
    };
    const Case cases[] = {{"mk-tiers", "single.bin"}, {"lt-hybrid", "pack"}, {"unsorted-keys", "fine.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture));
        const std::string bytes = fixtures.bytes(c.fixture);
        const auto link = magnet_from_torrent(bytes);
        ASSERT_TRUE(link);
        // The script's output is compared as one list: the hash, the name, then the trackers in
        // the order torrent_trackers gives them. A tracker that is lost, repeated or moved fails
        // the test.
        std::vector<std::string> expected{hash_of(c.fixture), c.name};
        for (const std::string& tracker : torrent_trackers(bytes)) expected.push_back(tracker);
        EXPECT_EQ(rig::fixtures_script({"magnet", *link}), expected) << *link;
    }
    const std::string spaced = "d" + rig::s("info") + "d" + rig::s("length") + "i5e" + rig::s("name") +
                               rig::s("two words.txt") + rig::s("piece length") + "i16384e" + rig::s("pieces") +
                               rig::s(std::string(20, '\0')) + "ee";
    const auto link = magnet_from_torrent(spaced);
    ASSERT_TRUE(link);
    // The space in the name is written as "+", and with no trackers in these bytes the name is the
    // last parameter of the link.
    EXPECT_TRUE(link->ends_with("&dn=two+words.txt")) << *link;
    EXPECT_EQ(link->find("&tr="), std::string::npos);
}

TEST(TorrentTargets, AFolderOfItsOwnForMoreThanOneRealFile) {
    const auto info = [](std::string name, std::vector<TorrentFile> files) {
        return TorrentInfo{std::move(name), "0123456789abcdef0123456789abcdef01234567", std::move(files), {}, {}, 0};
    };
    // Two real files of 1 and 2 bytes around 7 bytes of padding: payload_size below has to give 3,
    // not 10.
    const std::vector<TorrentFile> two{{"a", 1, false}, {"p", 7, true}, {"b", 2, false}};
    struct Case {
        TorrentInfo torrent;
        std::filesystem::path folder;
    };
    // The folder name is cleaned in two ways: unsafe characters become "_", and spaces and dots at
    // the ends go. " a:b? " thus ends as a_b_, and "name..." as name. Nothing is left of " . ", so
    // the info hash takes its place. With one real file or none there is no folder of its own,
    // whatever the name.
    const Case cases[] = {
        {info(" . ", two), "/d/0123456789abcdef0123456789abcdef01234567"},
        {info("name...", two), "/d/name"},
        {info(" a:b? ", two), "/d/a_b_"},
        {info("one", {{"x", 1, false}, {"p", 1, true}, {"q", 1, true}}), "/d"},
        {info("none", {}), "/d"},
    };
    for (const Case& c : cases) EXPECT_EQ(torrent_target_folder(c.torrent, "/d"), c.folder) << c.torrent.name;
    EXPECT_EQ(payload_size(info("x", two)), 3u);
    EXPECT_EQ(payload_size(info("x", {})), 0u);
}

TEST(TorrentTargets, OnlyRealFilesThatExistAreReported) {
    testing::TempFolder folder;
    const TorrentInfo info{"pack", "h", {{"a.txt", 1, false}, {"pad", 1, true}, {"sub/b.txt", 1, false},
                                         {"gone.txt", 1, false}}, {}, {}, 0};
    // This has to run before the folders are made: with nothing on disk the answer is an empty
    // list, not an error.
    EXPECT_TRUE(torrent_file_targets(info, folder.path()).empty());
    std::filesystem::create_directories(folder.path() / "pack" / "sub");
    testing::write_file(folder.path() / "pack" / "a.txt", "x");
    // The padding file does exist on disk here, so only its flag can keep it out of the result.
    testing::write_file(folder.path() / "pack" / "pad", "x");
    // A link's target is read from the link's own folder, so ../a.txt in sub leads to pack/a.txt,
    // and the entry is reported under the link's path. The link to "nowhere" has no file behind it
    // and counts as missing.
    std::filesystem::create_symlink("../a.txt", folder.path() / "pack" / "sub" / "b.txt");
    std::filesystem::create_symlink("nowhere", folder.path() / "pack" / "gone.txt");
    EXPECT_EQ(torrent_file_targets(info, folder.path()),
              (std::vector<std::filesystem::path>{folder.path() / "pack" / "a.txt",
                                                  folder.path() / "pack" / "sub" / "b.txt"}));
}

}  // namespace
}  // namespace harvel::torrent
