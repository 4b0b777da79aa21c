// The capped fetch against the loopback server: what passes the cap, what
// is cut short, and that no file of the fetch is left behind.

#include "app/tasks/capped_fetch.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/download.h"
#include "testing/generated_body.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::Body;

constexpr std::uint64_t cap = 4096;

class CappedFetchTest : public engine::test::DownloadRig {
protected:
    CappedFetch fetch(const std::string& target, std::optional<fs::path> into) {
        auto fetching = fetch_capped_in(std::move(into), options(), {}, engine::test::url_of(server->url(target)),
                                        cap);
        return runtime->block_on(std::move(fetching));
    }
    fs::path torrents() const { return folder.path() / "torrents"; }
    std::vector<fs::path> left_behind() const {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(torrents(), error)) files.push_back(entry.path());
        return files;
    }
};

TEST_F(CappedFetchTest, BytesUpToTheCapComeBackAndMoreIsTooLarge) {
    server->put("/at-cap", Body::generated(1, cap));
    server->put("/over", Body::generated(1, cap + 1));
    struct Case {
        std::string target;
        bool too_large;
    };
    const Case cases[] = {
        {"/at-cap", false},
        {"/at-cap?framing=chunked", false},
        {"/over", true},                  // the named total is over
        {"/over?framing=chunked", true},  // no total: the bytes are
    };
    for (const Case& c : cases) {
        const CappedFetch fetched = fetch(c.target, torrents());
        if (c.too_large) {
            EXPECT_TRUE(std::holds_alternative<TooLarge>(fetched)) << c.target;
        } else {
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&fetched);
            ASSERT_NE(bytes, nullptr) << c.target;
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), harvel::testing::generated_bytes(1, 0, cap));
        }
        EXPECT_EQ(left_behind(), std::vector<fs::path>{}) << c.target;
    }
}

TEST_F(CappedFetchTest, ALargeNamedTotalIsCancelledAtOnce) {
    server->put("/huge", Body::generated(2, 64 * 1024 * 1024));
    const CappedFetch fetched = fetch("/huge?rate=65536", torrents());
    EXPECT_TRUE(std::holds_alternative<TooLarge>(fetched));
    // The fetch let go of its connection rather than reading on.
    EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
    EXPECT_EQ(left_behind(), std::vector<fs::path>{});
}

TEST_F(CappedFetchTest, PastTheCapTheDownloadsOwnEndDoesNotMatter) {
    server->put("/stalls", Body::generated(3, 10 * cap));
    // The bytes pass the cap, then the answer stalls: the fetch ends the
    // download itself, and its failure is not what the caller hears.
    const std::string target = "/stalls?framing=chunked&stall_at=" + std::to_string(cap + 512) + "&stall=forever";
    EXPECT_TRUE(std::holds_alternative<TooLarge>(fetch(target, torrents())));
    EXPECT_EQ(left_behind(), std::vector<fs::path>{});
}

TEST_F(CappedFetchTest, FailuresAreUserSentencesAndLeaveNothing) {
    const CappedFetch fetched = fetch("/nothing-here", torrents());
    const auto* missing = std::get_if<std::string>(&fetched);
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(missing->find("404"), std::string::npos) << *missing;
    EXPECT_EQ(left_behind(), std::vector<fs::path>{});

    // Without a data folder nothing is asked of the server.
    const auto before = server->requests().size();
    const CappedFetch no_folder = fetch("/file.bin", std::nullopt);
    EXPECT_EQ(no_folder, CappedFetch(std::string("no data folder")));
    EXPECT_EQ(server->requests().size(), before);
}

TEST(CappedFetchNames, FetchesInOneTickGetNamesOfTheirOwn) {
    const fs::path folder = "/data/torrents";
    const fs::path first = capped_fetch_name(folder);
    const fs::path second = capped_fetch_name(folder);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), folder);
    EXPECT_TRUE(first.filename().string().starts_with("fetched-")) << first;
    EXPECT_TRUE(first.filename().string().ends_with(".part-of-qrv")) << first;
}

TEST(TorrentFetch, TooLargeIsRefusedAsAFileWouldBeAndTextsPassThrough) {
    EXPECT_EQ(as_torrent_fetch(TooLarge{}), TorrentFetch(std::string("larger than a .torrent file can be")));
    EXPECT_EQ(as_torrent_fetch(std::string("server error")), TorrentFetch(std::string("server error")));
    EXPECT_EQ(as_torrent_fetch(std::vector<std::uint8_t>{'d', 'e'}), TorrentFetch(std::vector<std::uint8_t>{'d', 'e'}));
}

}  // namespace
}  // namespace harvel::app
