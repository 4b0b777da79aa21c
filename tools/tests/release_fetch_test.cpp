// The release fetches against the loopback server: small files into memory
// with their limit, a checksum list handed on only under a good signature
// (and its signature asked for only after it), and the release file's
// download: checked twice, cleaned up after a checksum failure, kept and
// resumed with a Range request after a cut.

#include <gtest/gtest.h>

#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/dns.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"
#include "tools/release_addresses.h"
#include "tools/release_download.h"
#include "tools/release_fetch.h"
#include "tools/tests/release_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using harvel::testing::Body;
using harvel::testing::HttpServer;
using harvel::testing::RouteOptions;

// Runs the release fetches against a local HTTP server that is started anew for each fixture test.
// The helpers below wrap the coroutines in run_async and return plain std::expected values, so
// that the tests read as ordinary calls. Tests set up routes on the server, call a helper, then
// look at the result, at the files left in the temporary folder and at the server's record of
// requests. The address test at the end needs no server.
engine::DownloadOptions options() { return test::one_connection_options(); }

Sha256 digest_of(std::string_view bytes) { return sha256_bytes(bytes); }

// The lambda captures nothing and takes the address by value, so the coroutine's frame holds its
// own copy and doesn't lean on the closure object.
std::expected<std::string, InstallError> fetched(const std::string& address) {
    return engine::test::run_async([](std::string address) -> asio::awaitable<std::expected<std::string, InstallError>> {
        auto client = co_await tool_client(options(), address);
        // A client that can't be made is reported as the same InstallError a failed fetch gives,
        // so callers check one result.
        if (!client) co_return std::unexpected(client.error());
        co_return co_await fetch_bytes(options(), std::move(*client), address);
    }(address));
}

// Opens the client for the list's address and moves it into the fetch, which gets both addresses
// and decides itself when to ask for the signature. The verify callback stands in for the real
// check, so tests choose its verdict.
std::expected<std::string, InstallError> signed_list(const std::string& list, const std::string& signature,
                                                     VerifySignature verify) {
    return engine::test::run_async(
        [](std::string list, std::string signature,
           VerifySignature verify) -> asio::awaitable<std::expected<std::string, InstallError>> {
            auto client = co_await tool_client(options(), list);
            if (!client) co_return std::unexpected(client.error());
            ListCheck check{ListKey::YtDlp, std::move(verify)};
            co_return co_await fetch_signed_list(options(), std::move(*client), list, signature, std::move(check));
        }(list, signature, std::move(verify)));
}

std::expected<void, InstallError> downloaded(const std::string& address, const fs::path& destination,
                                             const Sha256& expected, std::optional<TransferProgress> progress = {}) {
    return engine::test::run_async(download_release_file(address, destination, expected, options(), progress));
}

std::size_t requests_for(const HttpServer& server, std::string_view path) {
    std::size_t count = 0;
    // Matches by prefix, so asking for "/SHA2-256SUMS" would count the ".sig" requests too. The
    // test below asks for the longer path and counts signatures alone.
    for (const auto& request : server.requests()) count += request.head.target.starts_with(path) ? 1 : 0;
    return count;
}

class ReleaseFetch : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = HttpServer::start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // server pointer without checking it.
        ASSERT_TRUE(started);
        server = std::move(*started);
    }
    std::unique_ptr<HttpServer> server;
    harvel::testing::TempFolder folder;
};

TEST_F(ReleaseFetch, SmallFilesComeWholeUpToTheirLimit) {
    server->put("/release", Body::bytes(R"({"tag_name": "2025.01.15"})"));
    EXPECT_EQ(fetched(server->url("/release")).value(), R"({"tag_name": "2025.01.15"})");
    const auto missing = fetched(server->url("/missing"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<InstallError::Http>(missing.error().what)) << missing.error().text();
    // One byte over the limit is the smallest body that must be refused; the "/limit" route below
    // shows that exactly fetch_limit bytes still pass.
    server->put("/huge", Body::generated(7, fetch_limit + 1));
    const auto huge = fetched(server->url("/huge"));
    ASSERT_FALSE(huge);
    EXPECT_NE(huge.error().text().find("the answer is larger than 8 MiB"), std::string::npos) << huge.error().text();
    server->put("/limit", Body::generated(7, fetch_limit));
    EXPECT_EQ(fetched(server->url("/limit")).value().size(), fetch_limit);
}

TEST_F(ReleaseFetch, TheListIsHandedOnOnlyUnderAGoodSignature) {
    // The byte 0xFF is never valid UTF-8, which lets the test tell the raw list from the text
    // handed on.
    server->put("/SHA2-256SUMS", Body::bytes("ab  yt-dlp_linux\n\xff\n"));
    server->put("/SHA2-256SUMS.sig", Body::bytes("signature"));
    std::string seen;
    const auto good = signed_list(server->url("/SHA2-256SUMS"), server->url("/SHA2-256SUMS.sig"),
                                  [&](std::string_view list, std::string_view signature) {
                                      seen = std::string(list) + "|" + std::string(signature);
                                      return true;
                                  });
    // The caller gets the bad byte as U+FFFD, three bytes in UTF-8, while the verifier saw the raw
    // 0xFF. The signature covers the bytes as sent, so replacing before verifying would make a
    // good signature fail.
    EXPECT_EQ(good.value(), "ab  yt-dlp_linux\n\xEF\xBF\xBD\n");
    EXPECT_EQ(seen, "ab  yt-dlp_linux\n\xff\n|signature");
    const auto bad = signed_list(server->url("/SHA2-256SUMS"), server->url("/SHA2-256SUMS.sig"),
                                 [](std::string_view, std::string_view) { return false; });
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().text(), "the release's checksum list is not signed by yt-dlp's key");
    const auto no_list = signed_list(server->url("/gone"), server->url("/SHA2-256SUMS.sig"),
                                     [](std::string_view, std::string_view) { return true; });
    ASSERT_FALSE(no_list);
    // The good and the bad run each asked once, which makes two; the run with the missing list
    // must add none.
    EXPECT_EQ(requests_for(*server, "/SHA2-256SUMS.sig"), 2u) << "no signature is asked for a missing list";
}

TEST_F(ReleaseFetch, TheReleaseFileIsCheckedAndLeavesNothingElseBehind) {
    const std::string bytes(300'000, 'y');
    server->put("/yt-dlp_linux", Body::bytes(bytes));
    const fs::path destination = folder.path() / release_file_name("yt-dlp", digest_of(bytes));
    // The helper takes this by value, yet the count is read from the original afterwards: the
    // copies share the counter behind the done pointer.
    TransferProgress progress;
    ASSERT_TRUE(downloaded(server->url("/yt-dlp_linux"), destination, digest_of(bytes), progress));
    EXPECT_EQ(harvel::testing::read_file(destination), bytes);
    EXPECT_EQ(progress.done->load(), bytes.size());
    EXPECT_EQ(progress.fraction(), 1.0f);
    EXPECT_FALSE(fs::exists(engine::part_path(destination)));
    EXPECT_FALSE(fs::exists(engine::state_path(destination)));

    // The served file is the same good one and only the expected digest is wrong, so nothing but
    // the checksum can fail this download.
    const fs::path wrong = folder.path() / "wrong.download";
    const auto refused = downloaded(server->url("/yt-dlp_linux"), wrong, digest_of("other bytes"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the downloaded program doesn't match its signed checksum");
    // Neither the file nor its part and state files may stay, or a later call could pick up the
    // refused bytes.
    for (const fs::path& left : {wrong, engine::part_path(wrong), engine::state_path(wrong)})
        EXPECT_FALSE(fs::exists(left)) << left;
}

TEST_F(ReleaseFetch, ACutDownloadIsKeptAndResumedWithARange) {
    // Generated content rather than one repeated letter, so that a resume at a wrong offset can
    // show in the bytes and the digest.
    const std::string bytes = harvel::testing::generated_bytes(11, 0, 400'000);
    const Sha256 expected = digest_of(bytes);
    server->put("/yt-dlp_linux", Body::bytes(bytes));
    RouteOptions cut;
    // The server stops after 150,000 of 400,000 bytes, and the helper's options allow no retry, so
    // the call itself ends in an error.
    cut.cut = harvel::testing::Cut{150'000};
    cut.ranges = true;
    server->set_route("/yt-dlp_linux", cut);
    const fs::path destination = folder.path() / release_file_name("yt-dlp", expected);
    const auto failed = downloaded(server->url("/yt-dlp_linux"), destination, expected);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().text().starts_with("the download from 127.0.0.1 failed: ")) << failed.error().text();
    // The state file beside the destination is what the second call resumes from, so both calls
    // must name the same destination.
    EXPECT_TRUE(fs::exists(engine::state_path(destination)));

    server->set_route("/yt-dlp_linux", RouteOptions{});
    ASSERT_TRUE(downloaded(server->url("/yt-dlp_linux"), destination, expected));
    EXPECT_EQ(harvel::testing::read_file(destination), bytes);
    const auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    // Right bytes alone would also come from a full new download; the Range header in the last
    // request proves the resume.
    EXPECT_NE(requests.back().raw_head.find("Range: bytes="), std::string::npos) << requests.back().raw_head;
}

TEST_F(ReleaseFetch, ASidecarForAnotherAddressStartsAfresh) {
    const std::string bytes(200'000, 'n');
    const Sha256 expected = digest_of(bytes);
    // Both files have 200,000 bytes, so their length can't tell them apart. Any "o" kept from the
    // old address would spoil the digest of the new file.
    server->put("/old", Body::bytes(std::string(200'000, 'o')));
    server->put("/new", Body::bytes(bytes));
    RouteOptions cut;
    cut.cut = harvel::testing::Cut{50'000};
    server->set_route("/old", cut);
    // Named after the new file's digest but used for both downloads, so the state left by "/old"
    // lies just where the "/new" download looks.
    const fs::path destination = folder.path() / release_file_name("yt-dlp", expected);
    ASSERT_FALSE(downloaded(server->url("/old"), destination, expected));
    // Without a state file left behind, the rest of the test would prove nothing.
    ASSERT_TRUE(fs::exists(engine::state_path(destination)));
    ASSERT_TRUE(downloaded(server->url("/new"), destination, expected));
    EXPECT_EQ(harvel::testing::read_file(destination), bytes);
    for (const auto& request : server->requests()) {
        if (request.head.target == "/new") {
            // No request for the new address may ask for a range, since the bytes at hand came
            // from elsewhere.
            EXPECT_EQ(request.raw_head.find("Range:"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace harvel::tools

namespace harvel::tools {
namespace {

TEST(ReleaseAddresses, TestReleasesTakeOverSchemeHostAndPortOnly) {
    const std::string latest = "https://api.example.org/repos/yt-dlp/yt-dlp/releases/latest";
    EXPECT_EQ(release_address(latest, std::nullopt).value(), latest);
    // The override's own path is dropped and the original's path kept, so one local server can
    // stand in for the host.
    EXPECT_EQ(release_address(latest, "http://127.0.0.1:8080/ignored").value(),
              "http://127.0.0.1:8080/repos/yt-dlp/yt-dlp/releases/latest");
    // The query survives the change, and a bracketed IPv6 host keeps its brackets and port.
    EXPECT_EQ(release_address("https://h.example/list?page=2", "https://[::1]:9443").value(),
              "https://[::1]:9443/list?page=2");
    EXPECT_EQ(release_address("", std::nullopt).error().text(),
              "its release information is not as expected: no release address in this build");
    EXPECT_FALSE(built_ytdlp_source().release.empty());
}

}  // namespace
}  // namespace harvel::tools
