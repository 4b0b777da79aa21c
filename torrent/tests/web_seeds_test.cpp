// A torrent's web seeds keep to the rule of its trackers: one on this
// computer or the local network never reaches the engine, from the
// metainfo or from resume data.

#include "torrent/session/web_seeds.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/torrent_info.hpp>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;

// The torrent's metainfo with these web seeds ("url-list").
std::string with_web_seeds(const std::string& metainfo, const std::vector<std::string>& urls) {
    lt::torrent_info info(lt::span<const char>(metainfo.data(), static_cast<std::ptrdiff_t>(metainfo.size())),
                          lt::from_span);
    lt::create_torrent made(info);
    for (const auto& url : urls) made.add_url_seed(url);
    std::string out;
    lt::bencode(std::back_inserter(out), made.generate());
    return out;
}

TEST(WebSeeds, OnlyPublicWebAddressesReachTheEngine) {
    const testing::TempFolder payload;
    ASSERT_TRUE(testing::make_swarm_torrent(payload.path(), "seeded.bin", {40000}));
    const std::vector<std::string> kept = {"http://example.com/seeded.bin", "https://203.0.113.9/files/"};
    const std::vector<std::string> refused = {
        "http://127.0.0.1:8080/seeded.bin", "http://localhost/x",  "http://[::1]/x",  "http://192.168.1.5/x",
        "http://10.1.2.3/x",                "https://box.local/x", "ftp://example.com/x", "http://0x7f000001/x",
    };
    std::vector<std::string> all = kept;
    all.insert(all.end(), refused.begin(), refused.end());
    const std::string metainfo = with_web_seeds(testing::read_file(payload.path() / "seeded.bin.torrent"), all);

    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(
        lt::span<const char>(metainfo.data(), static_cast<std::ptrdiff_t>(metainfo.size())), lt::from_span);
    params.url_seeds.push_back("http://127.0.0.1:1/resumed");
    params.url_seeds.push_back("http://example.org/resumed");
    params.http_seeds.push_back("http://192.168.0.1/old-style");
    keep_usable_web_seeds(params);
    std::vector<std::string> left;
    for (const auto& seed : params.ti->web_seeds()) left.push_back(seed.url);
    EXPECT_EQ(left, kept);
    EXPECT_EQ(std::vector<std::string>(params.url_seeds), std::vector<std::string>{"http://example.org/resumed"});
    EXPECT_TRUE(params.http_seeds.empty());
}

// A name a look-up found to lead to this computer (named_hosts.h) goes with
// every web seed on it, whatever the case of its letters.
TEST(WebSeeds, ThoseOnANameRefusedByItsLookUpGoToo) {
    lt::add_torrent_params params;
    params.url_seeds = {"http://nas.example/a.txt", "https://seed.example.org/a.txt"};
    params.http_seeds = {"http://NAS.example/old"};
    keep_usable_web_seeds(params, HostNames{"nas.example"});
    EXPECT_EQ(std::vector<std::string>(params.url_seeds), std::vector<std::string>{"https://seed.example.org/a.txt"});
    EXPECT_TRUE(params.http_seeds.empty());
}

}  // namespace
}  // namespace harvel::torrent
