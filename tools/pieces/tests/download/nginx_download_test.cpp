// The keyed stream from nginx, each answer held to nginx's own rate, with
// the job's limiter over all connections: the join is the same, and the
// limiter bounds the whole download, not each connection on its own.

#include <gtest/gtest.h>

#include <chrono>

#include "download_rig.h"
#include "testing/nginx_server.h"

namespace harvel::tools::pieces {
namespace {

using namespace rig;

TEST(NginxDownload, LimitedStreamJoinsAndKeepsTheJobsRate) {
    const KeyedStream& stream = keyed_stream();
    if (!stream.error.empty()) GTEST_SKIP() << stream.error;
    auto nginx = testing::NginxServer::start(stream.folder, testing::NginxOptions{.limit_rate = 400'000,
                                                                                 .access_log = true});
    if (!nginx) GTEST_SKIP() << nginx.error();
    const auto base = engine::Url::parse((*nginx)->http_url("/index.m3u8"));
    auto pieces = hls::read_media_pieces(stream.playlist, *base);
    ASSERT_TRUE(pieces.has_value());
    const std::uint64_t rate = stream.clear.size();  // about a second's worth per second
    auto limiter = std::make_shared<engine::Limiter>(rate);
    testing::TempFolder temp;
    engine::Runtime runtime(2);
    const auto started = std::chrono::steady_clock::now();
    PiecesRun run(runtime,
                  PiecesRequest{quick_options(8), {{"Referer", "http://127.0.0.1/page"}}, "127.0.0.1",
                                std::move(*pieces), PiecesTarget{PiecesTarget::Stream{temp.path() / "clip.ts"}}},
                  nullptr, limiter);
    const auto outcome = run.outcome();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(testing::read_file(temp.path() / "clip.ts"), stream.clear);
    // The bucket starts empty: the whole stream cannot pass in much less
    // than its size over the rate, whatever eight connections could carry.
    EXPECT_GT(took.count(), 0.8);
    const auto log = (*nginx)->access_log();
    std::size_t keys = 0;
    std::size_t segments = 0;
    for (const auto& entry : log) {
        if (entry.request.find("/key.bin") != std::string::npos) ++keys;
        if (entry.request.find(".ts ") != std::string::npos) ++segments;
        EXPECT_EQ(entry.referer, "http://127.0.0.1/page");
        EXPECT_EQ(entry.status, 200);
    }
    EXPECT_EQ(keys, 1u);
    EXPECT_EQ(segments, 30u);
}

}  // namespace
}  // namespace harvel::tools::pieces
