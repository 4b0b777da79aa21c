// TLS through nginx: every certificate fault gives its own problem kind,
// extra roots stay with their client, and an HTTP/2 download survives a
// reader that keeps the transfer paused most of the time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>

#include <set>

#include "engine/tests/rig/http.h"
#include "testing/generated_body.h"
#include "testing/nginx_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::CertificateFault;
using harvel::testing::NginxServer;
using harvel::testing::TempFolder;

constexpr std::uint64_t file_seed = 11;
constexpr std::uint64_t file_size = 8 * 1024 * 1024 + 123;

class HttpTls : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string content = harvel::testing::generated_bytes(file_seed, 0, file_size);
        folder_.write("file.bin", content);
        folder_.write("small.txt", "hello over TLS");
        auto started = NginxServer::start(folder_.path());
        ASSERT_TRUE(started.has_value()) << started.error();
        nginx_ = std::move(*started);
    }

    HttpClient client_trusting_test_ca(HttpVersion version = HttpVersion::Http2OverTls) {
        ClientSettings settings = settings_with(loopback_names());
        settings.extra_roots = {nginx_->ca_der()};
        settings.http_version = version;
        return make_client(std::move(settings));
    }

    TempFolder folder_;
    std::unique_ptr<NginxServer> nginx_;
    Runtime runtime_;
};

std::expected<ResponseHead, ClientError> fetch_head(Runtime& runtime, HttpClient& client,
                                                    const std::string& address) {
    return runtime.run([&]() -> asio::awaitable<std::expected<ResponseHead, ClientError>> {
        auto response = co_await client.send(get(address));
        if (!response) co_return std::unexpected(response.error());
        co_await read_all(response->body);
        co_return response->head;
    }());
}

TEST_F(HttpTls, EachCertificateFaultHasItsProblemKind) {
    auto client = client_trusting_test_ca();
    struct Case {
        CertificateFault fault;
        CertificateProblem problem;
    };
    const Case cases[] = {
        {CertificateFault::Expired, CertificateProblem::Expired},
        {CertificateFault::NotYetValid, CertificateProblem::NotYetValid},
        {CertificateFault::WrongName, CertificateProblem::WrongName},
        {CertificateFault::SelfSigned, CertificateProblem::Untrusted},
    };
    for (const Case& c : cases) {
        auto head = fetch_head(runtime_, client, nginx_->https_url("/small.txt", c.fault));
        ASSERT_FALSE(head.has_value()) << static_cast<int>(c.fault);
        EXPECT_EQ(head.error().category, ClientError::Category::Tls) << describe(head.error());
        EXPECT_EQ(head.error().certificate, c.problem) << describe(head.error());
    }
    auto valid = fetch_head(runtime_, client, nginx_->https_url("/small.txt"));
    ASSERT_TRUE(valid.has_value()) << describe(valid.error());
    EXPECT_EQ(valid->status, 200);
    EXPECT_EQ(valid->http_version, 20);
}

TEST_F(HttpTls, ExtraRootsAreTrustedByTheirOwnClientOnly) {
    auto trusting = client_trusting_test_ca();
    auto plain = make_client(settings_with(loopback_names()));
    const std::string address = nginx_->https_url("/small.txt");
    // The trusting client first, so a store shared by mistake would be
    // seen by the plain one.
    EXPECT_TRUE(fetch_head(runtime_, trusting, address).has_value());
    auto refused = fetch_head(runtime_, plain, address);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().certificate, CertificateProblem::Untrusted) << describe(refused.error());
}

// Holds the transfer back again and again: a few milliseconds' pause after
// every chunk keeps the queue full and the stream paused most of the time.
struct PausedRead {
    std::string bytes;
    int http_version = 0;
    std::size_t pauses = 0;
};

asio::awaitable<PausedRead> read_with_pauses(HttpClient& client,
                                                               std::string address) {
    auto response = co_await client.send(get(address));
    EXPECT_TRUE(response.has_value()) << (response ? "" : describe(response.error()));
    if (!response) co_return PausedRead{};
    std::string bytes;
    std::size_t chunks = 0;
    for (;;) {
        auto chunk = co_await response->body.next_chunk();
        EXPECT_TRUE(chunk.has_value()) << (chunk ? "" : describe(chunk.error()));
        if (!chunk || !*chunk) break;
        bytes.append((*chunk)->begin(), (*chunk)->end());
        if (++chunks % 2 == 0) co_await sleep_for(std::chrono::milliseconds(1));
    }
    co_return PausedRead{std::move(bytes), response->head.http_version, response->body.pauses()};
}

TEST_F(HttpTls, Http2DownloadIsByteExactUnderAPauseHeavyReader) {
    auto client = client_trusting_test_ca();
    const std::string expected = harvel::testing::generated_bytes(file_seed, 0, file_size);
    auto read = runtime_.run(read_with_pauses(client, nginx_->https_url("/file.bin")));
    EXPECT_EQ(read.http_version, 20);
    EXPECT_GT(read.pauses, 10u);  // the stream really was held back, again and again
    EXPECT_EQ(read.bytes.size(), expected.size());
    EXPECT_TRUE(read.bytes == expected);
}

// Descriptors that a child process would inherit, except those in `before`
// (the test's own, from whoever started it).
std::vector<int> inheritable_descriptors(const std::set<int>& before = {}) {
    std::vector<int> found;
    DIR* folder = ::opendir("/proc/self/fd");
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == own) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0 && !before.contains(fd)) found.push_back(fd);
    }
    ::closedir(folder);
    return found;
}

TEST_F(HttpTls, EveryDescriptorOfATransferIsCloseOnExec) {
    // nginx runs in a process of its own: whatever is open here is the
    // client's, its runtime's, or curl's.
    std::set<int> before;
    for (const int fd : inheritable_descriptors()) before.insert(fd);
    auto client = client_trusting_test_ca();
    auto left_open = runtime_.run([&]() -> asio::awaitable<std::vector<int>> {
        auto response = co_await client.send(get(nginx_->https_url("/file.bin")));
        EXPECT_TRUE(response.has_value());
        if (!response) co_return std::vector<int>();
        co_await response->body.next_chunk();
        co_return inheritable_descriptors(before);
    }());
    EXPECT_TRUE(left_open.empty()) << left_open.size() << " descriptors without close-on-exec";
}

}  // namespace
}  // namespace harvel::engine
