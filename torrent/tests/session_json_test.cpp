// The repair of the kept torrents' records before the engine reads them,
// on metainfo made by mktorrent and resume files beside it.

#include "torrent/session/session_files.h"

#include <gtest/gtest.h>

#include "torrent/metainfo/metainfo.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;

struct RewriteCase {
    const char* name;
    std::string document;       // "K" stands for the kept torrent's key
    bool proxied;
    const char* expected;       // nullptr: the bytes stay as they were
    bool torrent_kept, resume_kept;
};

std::string with_key(std::string text, const std::string& key) {
    for (std::size_t at; (at = text.find('K')) != std::string::npos;) text.replace(at, 1, key);
    return text;
}

TEST(SessionJson, TheRecordsAreRepairedAndOnlyAChangedDocumentIsRewritten) {
    const rig::Fixtures fixtures;
    const std::string metainfo = fixtures.bytes("mk-single");
    const std::string key = read_torrent_info(metainfo)->info_hash;
    const RewriteCase cases[] = {
        {"no torrents", R"({"other":1})", false, nullptr, true, true},
        {"torrents as an array", R"({"torrents":[{"info_hash":"K"}]})", false, nullptr, true, true},
        {"unchanged, loose and unsorted", "{ \"z\": 1,\n \"torrents\": {\"K\": {\"trackers\": [\"http://t.example.org/a\"], \"info_hash\": \"K\"}}}",
         false, nullptr, true, true},
        {"no info_hash", R"({"torrents":{"K":{"info_hash":"K"},"x":{"trackers":[]}},"b":[1,2]})", false,
         R"({"b":[1,2],"torrents":{"K":{"info_hash":"K"}}})", true, true},
        {"a .local tracker", R"({"z":{"b":1,"a":2},"torrents":{"K":{"info_hash":"K","trackers":["http://printer.local/a","udp://t.example.org:80/a",7]}}})",
         false, R"({"torrents":{"K":{"info_hash":"K","trackers":["udp://t.example.org:80/a"]}},"z":{"a":2,"b":1}})", true, true},
        {"udp behind a proxy", R"({"torrents":{"K":{"info_hash":"K","trackers":["udp://t.example.org:80/a","https://t.example.org/a"]}}})",
         true, R"({"torrents":{"K":{"info_hash":"K","trackers":["https://t.example.org/a"]}}})", true, true},
        {"an upper-case hash", R"({"torrents":{"a":{"info_hash":")" + std::string(40, 'A') + "\"}}}", false,
         R"({"torrents":{}})", true, true},
    };
    for (const RewriteCase& c : cases) {
        const testing::TempFolder folder;
        testing::write_file(kept_metainfo_path(folder.path(), key), metainfo);
        testing::write_file(kept_resume_path(folder.path(), key), "resume");
        std::string document = with_key(c.document, key);
        testing::write_file(folder.path() / "session.json", document);
        rewrite_session_json(folder.path(), c.proxied);
        EXPECT_EQ(testing::read_file(folder.path() / "session.json"), c.expected ? with_key(c.expected, key) : document)
            << c.name;
        EXPECT_EQ(fs::exists(kept_metainfo_path(folder.path(), key)), c.torrent_kept) << c.name;
        EXPECT_EQ(fs::exists(kept_resume_path(folder.path(), key)), c.resume_kept) << c.name;
        EXPECT_FALSE(fs::exists(folder.path() / "session.json.qrv-tmp")) << c.name;
    }
}

TEST(SessionJson, AMissingOrUnsafeMetainfoDropsItsRecordAndItsResumeFile) {
    const rig::Fixtures fixtures;
    const testing::TempFolder folder;
    const std::string gone(40, 'a');
    const std::string unsafe(40, 'b');
    testing::write_file(kept_resume_path(folder.path(), gone), "resume");
    testing::write_file(kept_metainfo_path(folder.path(), unsafe), fixtures.bytes("unsorted-keys").substr(0, 20));
    testing::write_file(kept_resume_path(folder.path(), unsafe), "resume");
    testing::write_file(folder.path() / "session.json",
                        R"({"torrents":{"g":{"info_hash":")" + gone + R"("},"u":{"info_hash":")" + unsafe + "\"}}}");
    rewrite_session_json(folder.path(), false);
    EXPECT_EQ(testing::read_file(folder.path() / "session.json"), R"({"torrents":{}})");
    for (const auto& key : {gone, unsafe}) {
        EXPECT_FALSE(fs::exists(kept_metainfo_path(folder.path(), key))) << key;
        EXPECT_FALSE(fs::exists(kept_resume_path(folder.path(), key))) << key;
    }
}

TEST(SessionJson, AHashThatIsAPathTouchesNoFile) {
    const testing::TempFolder root;
    const fs::path session = root.path() / "torrents" / "session";
    fs::create_directories(session);
    testing::write_file(root.path() / "victim.torrent", "keep me");
    testing::write_file(root.path() / "victim.resume", "keep me");
    testing::write_file(session / "session.json", R"({"torrents":{"v":{"info_hash":"../../victim"}}})");
    rewrite_session_json(session, false);
    EXPECT_EQ(testing::read_file(root.path() / "victim.torrent"), "keep me");
    EXPECT_EQ(testing::read_file(root.path() / "victim.resume"), "keep me");
    EXPECT_EQ(testing::read_file(session / "session.json"), R"({"torrents":{}})");
}

TEST(SessionJson, AKeptTorrentLosesItsRefusedTrackersThroughARename) {
    const rig::Fixtures fixtures;
    const testing::TempFolder folder;
    const std::string metainfo = fixtures.bytes("mk-mixed");
    const std::string key = read_torrent_info(metainfo)->info_hash;
    const auto path = kept_metainfo_path(folder.path(), key);
    testing::write_file(path, metainfo);
    testing::write_file(folder.path() / "session.json", R"({"torrents":{"k":{"info_hash":")" + key + "\"}}}");
    const std::string document = testing::read_file(folder.path() / "session.json");
    rewrite_session_json(folder.path(), false);
    const std::string after = testing::read_file(path);
    EXPECT_EQ(read_torrent_info(after)->info_hash, key);
    EXPECT_EQ(torrent_trackers(after), std::vector<std::string>{"https://tracker.example.net/announce"});
    EXPECT_EQ(testing::read_file(folder.path() / "session.json"), document);  // a rewritten .torrent alone
}

}  // namespace
}  // namespace harvel::torrent
