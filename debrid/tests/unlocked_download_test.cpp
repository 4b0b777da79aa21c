// Whole downloads through the engine with an account's unlocker in their
// options: the stand-in plays the service, testing/'s HTTP server serves
// the direct links, and each file lands byte for byte on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "debrid/account_unlocker.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"
#include "engine/download_start.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/request_step.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"

namespace harvel::debrid::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr std::uint64_t seed = 11;
constexpr std::uint64_t file_size = 1'500'000;
constexpr const char* unrestrict_route = "POST /rest/1.0/unrestrict/link";
constexpr const char* ad_unlock_route = "POST /v4/link/unlock";
constexpr const char* ad_delayed_route = "POST /v4/link/delayed";
constexpr const char* tb_create_route = "POST /v1/api/webdl/createwebdownload";
constexpr const char* tb_list_route = "GET /v1/api/webdl/mylist";
constexpr const char* tb_link_route = "GET /v1/api/webdl/requestdl";

std::string json_text(const std::string& text) { return nlohmann::json(text).dump(); }


class UnlockedDownloadTest : public StandinRig {
  protected:
    UnlockedDownloadTest() {
        server->put("/direct/file.bin", harvel::testing::Body::generated(seed, file_size));
        server->put("/host/file.bin", harvel::testing::Body::generated(seed, file_size));
    }

    ~UnlockedDownloadTest() override { engine::test::settle_transfer_thread(); }

    std::string direct() const { return server->url("/direct/file.bin"); }
    std::string host_link() const { return server->url("/host/file.bin"); }

    std::string unrestricted(const std::string& name, int chunks = 4) const {
        return R"({"filename":)" + json_text(name) + R"(,"filesize":)" + std::to_string(file_size) +
               R"(,"chunks":)" + std::to_string(chunks) + R"(,"download":")" + direct() + R"("})";
    }

    engine::DownloadHandle start(ServiceKind kind, model::Credential credential = token_credential("tok"),
                                 engine::HeaderMap headers = {}) {
        engine::DownloadOptions options = engine::DownloadOptions::defaults();
        options.retry_delay = 1ms;
        options.retries = 1;
        options.link_resolver = std::make_shared<AccountUnlocker>(client(kind, std::move(credential)));
        engine::DownloadRequest request{constant_url(host_link()),
                                        engine::Destination{engine::Destination::Folder{folder.path()}},
                                        std::move(headers)};
        return engine::Download::start(runtime.executor(), std::move(request), std::move(options));
    }

    engine::TaskResult finish(const engine::DownloadHandle& handle) {
        return runtime.block_on(engine::Download::wait(handle));
    }

    std::vector<std::string> log_of(const engine::DownloadHandle& handle) const {
        std::vector<std::string> lines;
        for (const auto& line : engine::Download::snapshot(handle).log) lines.push_back(line.text);
        return lines;
    }

    std::size_t requests_for(std::string_view path) const {
        std::size_t seen = 0;
        for (const auto& record : server->requests()) seen += record.head.path() == path ? 1 : 0;
        return seen;
    }

    void expect_source_at(const std::filesystem::path& path) const {
        EXPECT_EQ(path.parent_path(), folder.path());
        EXPECT_EQ(harvel::testing::to_hex(harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256,
                                                                     harvel::testing::read_file(path))),
                  harvel::testing::to_hex(harvel::testing::generated_sha256(seed, file_size)));
    }

    engine::SiteError::Service site_failure(const engine::TaskResult& result) const {
        EXPECT_FALSE(result.has_value());
        const auto* site = result.error().get<engine::DownloadError::Site>();
        EXPECT_NE(site, nullptr) << result.error().text();
        return std::get<engine::SiteError::Service>(site->error.reason);
    }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = engine::test::start_server();
};

TEST_F(UnlockedDownloadTest, RealDebridsLinkIsDownloadedUnderItsNameWithinItsChunks) {
    standin->queue(unrestrict_route, StandinAnswer::json(unrestricted("rd.bin")));
    const auto handle = start(ServiceKind::RealDebrid);
    const engine::TaskResult result = finish(handle);
    ASSERT_TRUE(result.has_value()) << result.error().text();
    EXPECT_EQ(result->path.filename(), "rd.bin");
    expect_source_at(result->path);
    EXPECT_LE(server->counters().peak_answering, 4U);
    EXPECT_EQ(requests_for("/host/file.bin"), 0U);
    EXPECT_THAT(log_of(handle), ::testing::Contains("Unlocked through Real-Debrid: rd.bin (1.43 MB), from 127.0.0.1"));
    EXPECT_EQ(standin->requests_to(unrestrict_route)[0].value("link"), host_link());
}

TEST_F(UnlockedDownloadTest, AHostTheServiceDoesNotTakeIsFetchedFromTheHost) {
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"hoster_unsupported","error_code":16})", 503));
    const auto handle = start(ServiceKind::RealDebrid);
    const engine::TaskResult result = finish(handle);
    ASSERT_TRUE(result.has_value()) << result.error().text();
    expect_source_at(result->path);
    EXPECT_GE(requests_for("/host/file.bin"), 1U);
    EXPECT_EQ(requests_for("/direct/file.bin"), 0U);
    for (const auto& line : log_of(handle)) EXPECT_THAT(line, ::testing::Not(HasSubstr("Unlocked")));
}

TEST_F(UnlockedDownloadTest, ARefusedTokenIsRenewedForAnOauthAccountAndEndsAPlainOne) {
    standin->queue("POST /oauth/v2/token", StandinAnswer::json(R"({"access_token":"t1","expires_in":3600,"refresh_token":"r"})"));
    standin->queue("POST /oauth/v2/token", StandinAnswer::json(R"({"access_token":"t2","expires_in":3600,"refresh_token":"r"})"));
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401));
    standin->queue(unrestrict_route, StandinAnswer::json(unrestricted("renewed.bin")));
    const engine::TaskResult renewed = finish(start(ServiceKind::RealDebrid, model::OauthCredential{"i", "s", "r"}));
    ASSERT_TRUE(renewed.has_value()) << renewed.error().text();
    EXPECT_EQ(renewed->path.filename(), "renewed.bin");
    EXPECT_EQ(standin->count("POST /oauth/v2/token"), 2U);
    EXPECT_EQ(standin->count(unrestrict_route), 2U);

    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401));
    const engine::TaskResult refused = finish(start(ServiceKind::RealDebrid));
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(refused.error().text(), HasSubstr("Real-Debrid: sign in again"));
    EXPECT_EQ(site_failure(refused).fault, error_of(ErrorKind::SignIn));
    EXPECT_EQ(standin->count(unrestrict_route), 3U);
    EXPECT_EQ(requests_for("/host/file.bin"), 0U);
}

TEST_F(UnlockedDownloadTest, EveryServicesDirectLinkIsDownloadedByteExact) {
    standin->queue("POST /api.php?action=getLink",
                   StandinAnswer::json(R"({"response_code":"ok","debridLink":" \")" + direct() + R"(\" "})"));
    standin->queue("POST /api/transfer/directdl",
                   StandinAnswer::json(R"({"status":"success","content":[{"path":"a/b/pm.bin","link":")" + direct() +
                                       R"(","size":1500000}]})"));
    standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":")" + direct() + R"(","filename":"ad.bin","filesize":1500000})")));
    for (const auto& [kind, name] : std::vector<std::pair<ServiceKind, std::string>>{
             {ServiceKind::MegaDebrid, "file.bin"}, {ServiceKind::Premiumize, "pm.bin"}, {ServiceKind::AllDebrid, "ad.bin"}}) {
        const auto handle = start(kind);
        const engine::TaskResult result = finish(handle);
        ASSERT_TRUE(result.has_value()) << name << ": " << result.error().text();
        EXPECT_EQ(result->path.filename(), name);
        expect_source_at(result->path);
        std::filesystem::remove(result->path);
    }
    EXPECT_EQ(requests_for("/host/file.bin"), 0U);
}

TEST_F(UnlockedDownloadTest, AllDebridsDelayedLinkIsWaitedForAndShownInTheLog) {
    standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":"","filename":"late.bin","filesize":1500000,"delayed":3})")));
    standin->queue(ad_delayed_route, StandinAnswer::json(ad(R"({"status":1,"time_left":60})")));
    standin->queue(ad_delayed_route, StandinAnswer::json(ad(R"({"status":2,"time_left":0,"link":")" + direct() + R"("})")));
    const auto handle = start(ServiceKind::AllDebrid);
    advance_after_wait_of(15s);
    const engine::TaskResult result = finish(handle);
    ASSERT_TRUE(result.has_value()) << result.error().text();
    EXPECT_EQ(result->path.filename(), "late.bin");
    expect_source_at(result->path);
    EXPECT_THAT(log_of(handle), ::testing::Contains("AllDebrid is preparing the link (about 60 s)"));
}

TEST_F(UnlockedDownloadTest, TorBoxsFetchedFileIsDownloadedOnceReady) {
    standin->queue(tb_create_route, StandinAnswer::json(tb(R"({"webdownload_id":8})")));
    standin->queue(tb_list_route, StandinAnswer::json(tb(R"({"download_state":"downloading","progress":0.47})")));
    standin->queue(tb_list_route,
                   StandinAnswer::json(tb(R"({"download_state":"completed","download_finished":true,)"
                                          R"("download_present":true,"files":[{"id":2,"name":"x/tb.bin","short_name":"tb.bin","size":1500000}]})")));
    standin->queue(tb_link_route, StandinAnswer::json(tb(json_text(direct()))));
    const auto handle = start(ServiceKind::TorBox);
    advance_after_wait_of(5s);
    const engine::TaskResult result = finish(handle);
    ASSERT_TRUE(result.has_value()) << result.error().text();
    EXPECT_EQ(result->path.filename(), "tb.bin");
    expect_source_at(result->path);
    EXPECT_THAT(log_of(handle), ::testing::Contains("TorBox is fetching the file: downloading, 40%"));
}

TEST_F(UnlockedDownloadTest, AStopDuringTheServicesWaitEndsTheDownloadAtOnce) {
    standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":"","filesize":1,"delayed":3})")));
    standin->fallback(ad_delayed_route, StandinAnswer::json(ad(R"({"status":1,"time_left":60})")));
    standin->queue(tb_create_route, StandinAnswer::json(tb(R"({"webdownload_id":8})")));
    standin->fallback(tb_list_route, StandinAnswer::json(tb(R"({"download_state":"downloading","progress":0.1})")));
    for (const auto& [kind, wait] : std::vector<std::pair<ServiceKind, std::chrono::seconds>>{
             {ServiceKind::AllDebrid, 15s}, {ServiceKind::TorBox, 5s}}) {
        const auto handle = start(kind);
        ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + wait));
        const std::size_t asked = standin->requests().size();
        const auto stopped_at = std::chrono::steady_clock::now();
        engine::Download::cancel(handle);
        const engine::TaskResult result = finish(handle);
        EXPECT_EQ(engine::Download::snapshot(handle).status, engine::DownloadStatus::Stopped);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 1s);
        EXPECT_FALSE(result.has_value());
        clock->advance(wait);
        EXPECT_EQ(standin->requests().size(), asked);
    }
}

TEST_F(UnlockedDownloadTest, TheDownloadsOwnLoginNeverReachesTheDirectLinksHost) {
    standin->queue(unrestrict_route, StandinAnswer::json(unrestricted("login.bin")));
    engine::HeaderMap headers;
    headers.insert_or_assign("Authorization", "Basic ZmlsZWhvc3Q6c2VjcmV0");
    headers.insert_or_assign("Cookie", "session=filehost");
    const engine::TaskResult result = finish(start(ServiceKind::RealDebrid, token_credential("tok"), headers));
    ASSERT_TRUE(result.has_value()) << result.error().text();
    ASSERT_GE(requests_for("/direct/file.bin"), 1U);
    for (const auto& record : server->requests()) {
        EXPECT_FALSE(record.head.header("Authorization").has_value()) << record.raw_head;
        EXPECT_FALSE(record.head.header("Cookie").has_value()) << record.raw_head;
    }
}

TEST_F(UnlockedDownloadTest, TheServicesNameIsMadeSafeInsideTheFolder) {
    for (const char* name : {"../x.bin", "a/b.bin"}) {
        standin->queue(unrestrict_route, StandinAnswer::json(unrestricted(name)));
        const engine::TaskResult result = finish(start(ServiceKind::RealDebrid));
        ASSERT_TRUE(result.has_value()) << result.error().text();
        expect_source_at(result->path);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "x.bin"));
}

TEST_F(UnlockedDownloadTest, AServicePauseIsWorthAnotherTryAndAGoneFileIsNot) {
    standin->queue(unrestrict_route, StandinAnswer::too_many(std::nullopt));
    const engine::TaskResult paused = finish(start(ServiceKind::RealDebrid));
    EXPECT_EQ(site_failure(paused).wait, std::optional<std::chrono::seconds>(60s));
    EXPECT_EQ(paused.error().get<engine::DownloadError::Site>()->error.retry_wait(),
              std::optional<std::chrono::seconds>(60s));

    clock->advance(60s);
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"unavailable_file","error_code":24})", 503));
    const engine::TaskResult gone = finish(start(ServiceKind::RealDebrid));
    EXPECT_EQ(site_failure(gone).fault, error_of(ErrorKind::FileUnavailable));
    EXPECT_EQ(gone.error().get<engine::DownloadError::Site>()->error.retry_wait(), std::nullopt);
}

}  // namespace
}  // namespace harvel::debrid::test
