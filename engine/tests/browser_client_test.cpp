// The browser-like client as servers see it: each browser family's headers
// in that browser's order with the agent in its place, no redirect followed,
// HTTP/2 over TLS with the browser's offer; and which agent and binding a
// download's browser-like client gets.
#include "engine/web/browser_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/net/browser_client_for_download.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/request_step.h"
#include "engine/web/user_agent.h"
#include "testing/nginx_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::NginxServer;

constexpr std::string_view firefox_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:143.0) Gecko/20100101 Firefox/143.0";

// What a client offered in its TLS hello.
struct Hello {
    std::vector<std::string> ciphers;  // standard names, in order
    std::vector<std::uint16_t> groups;
    std::vector<std::string> alpn;
};

std::vector<std::uint16_t> two_byte_list(const unsigned char* p, std::size_t n) {
    std::vector<std::uint16_t> values;
    for (std::size_t i = 2; i + 1 < n; i += 2) values.push_back((p[i] << 8) | p[i + 1]);
    return values;
}

int record_hello(SSL* ssl, int* alert, void* arg) {
    Hello& hello = *static_cast<Hello*>(arg);
    const unsigned char* p = nullptr;
    const std::size_t count = SSL_client_hello_get0_ciphers(ssl, &p);
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const SSL_CIPHER* cipher = SSL_CIPHER_find(ssl, p + i);
        // The renegotiation signal OpenSSL adds to every hello is no suite.
        const std::string name = cipher ? SSL_CIPHER_standard_name(cipher) : "";
        if (!name.empty() && name != "TLS_EMPTY_RENEGOTIATION_INFO_SCSV")
            hello.ciphers.push_back(name);
    }
    std::size_t n = 0;
    if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_supported_groups, &p, &n))
        hello.groups = two_byte_list(p, n);
    if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_application_layer_protocol_negotiation, &p,
                                  &n)) {
        for (std::size_t i = 2; i < n; i += 1 + p[i])
            hello.alpn.emplace_back(reinterpret_cast<const char*>(p + i + 1), p[i]);
    }
    *alert = SSL_AD_HANDSHAKE_FAILURE;
    return SSL_CLIENT_HELLO_ERROR;
}

// A loopback TLS peer that reads one client's hello and ends the handshake.
class HelloReader {
public:
    HelloReader() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { read_one(); });
    }
    ~HelloReader() {
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }

    std::uint16_t port() const { return port_; }
    Hello hello() {
        thread_.join();
        return hello_;
    }

private:
    void read_one() {
        // A client that never comes must not hang the test run.
        pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
        if (poll(&waiting, 1, 30'000) != 1) return;
        const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) return;
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_client_hello_cb(context, &record_hello, &hello_);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, peer);
        SSL_accept(ssl);
        SSL_free(ssl);
        SSL_CTX_free(context);
        close(peer);
    }

    int listener_;
    std::uint16_t port_ = 0;
    Hello hello_;
    std::thread thread_;
};

AdapterBinding loopback_adapter() {
    const NetAdapter lo{.name = "lo", .ipv4 = {asio::ip::make_address_v4("127.0.0.1")}, .index = 1};
    return find_adapter("lo", std::span(&lo, 1));
}

BrowserClient browser_for(const DownloadOptions& options, const std::string& address,
                          const HeaderMap& headers = {}) {
    auto client = browser_client_for_download(options, url_of(address), headers);
    EXPECT_TRUE(client.has_value()) << address << ": " << client.error().text();
    return std::move(*client);
}

// Every test's transfers end before its runtime goes.
class BrowserClientTest : public ::testing::Test {
protected:
    ~BrowserClientTest() override {
        settle_transfer_thread();
        runtime.reset();
        settle_transfer_thread();
    }

    std::expected<Response, DownloadError> send(const BrowserClient& client,
                                                const std::string& address,
                                                HeaderMap headers = {}) {
        Request request = browser_request(url_of(address), std::move(headers), client.user_agent);
        return run_on_strand(*runtime, send_browser_request(client.client, std::move(request), {}));
    }

    std::optional<Runtime> runtime{std::in_place};
    std::unique_ptr<harvel::testing::HttpServer> server = start_server();
};

std::vector<std::string> header_names(const harvel::testing::RequestHead& head) {
    std::vector<std::string> names;
    for (const auto& header : head.headers) names.push_back(header.name);
    return names;
}

TEST_F(BrowserClientTest, SendsTheBrowsersHeadersInItsOrder) {
    server->put("/file", Body::bytes("file"));
    struct Case {
        std::string agent;
        std::vector<std::string> names;
    };
    const std::vector<std::string> chromium = {"Host",
                                               "Connection",
                                               "sec-ch-ua",
                                               "sec-ch-ua-mobile",
                                               "sec-ch-ua-platform",
                                               "Upgrade-Insecure-Requests",
                                               "User-Agent",
                                               "Accept",
                                               "Sec-Fetch-Site",
                                               "Sec-Fetch-Mode",
                                               "Sec-Fetch-User",
                                               "Sec-Fetch-Dest",
                                               "Referer",
                                               "Accept-Encoding",
                                               "Accept-Language",
                                               "Cookie",
                                               "x-extra"};
    const std::vector<std::string> firefox = {"Host",
                                              "User-Agent",
                                              "Accept",
                                              "Accept-Language",
                                              "Accept-Encoding",
                                              "Referer",
                                              "Connection",
                                              "Cookie",
                                              "Upgrade-Insecure-Requests",
                                              "Sec-Fetch-Dest",
                                              "Sec-Fetch-Mode",
                                              "Sec-Fetch-Site",
                                              "Sec-Fetch-User",
                                              "Priority",
                                              "x-extra"};
    const Case cases[] = {
        {std::string(default_browser_agent), chromium},
        {std::string(firefox_agent), firefox},
    };
    const HeaderMap extra = {{"x-extra", "1"}, {"cookie", "a=1"}, {"referer", "http://r.test/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        DownloadOptions options = DownloadOptions::defaults();
        options.user_agent = c.agent;
        const BrowserClient client = browser_for(options, server->url("/file"));
        const std::size_t before = server->requests().size();
        auto answer = send(client, server->url("/file"), extra);
        ASSERT_TRUE(answer.has_value()) << answer.error().text();
        EXPECT_EQ(answer->head.status, 200);

        const auto seen = server->requests();
        ASSERT_EQ(seen.size(), before + 1);
        const auto& head = seen.back().head;
        EXPECT_EQ(header_names(head), c.names) << seen.back().raw_head;
        EXPECT_EQ(head.header("User-Agent").value_or(""), c.agent);
        EXPECT_EQ(head.header("Cookie").value_or(""), "a=1");
        EXPECT_EQ(head.header("Accept-Encoding").value_or(""), "gzip, deflate, br, zstd");
    }
}

TEST_F(BrowserClientTest, FollowsNoRedirect) {
    server->put("/file", Body::bytes("file"));
    const BrowserClient client = browser_for(DownloadOptions::defaults(), server->url("/file"));
    auto answer = send(client, server->url("/file?redirect=1"));
    ASSERT_TRUE(answer.has_value()) << answer.error().text();
    EXPECT_EQ(answer->head.status, 302);
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(BrowserClientTest, SpeaksHttp2OverTlsWithTheBrowsersOffer) {
    harvel::testing::TempFolder folder;
    folder.write("small.txt", "over TLS");
    auto nginx = NginxServer::start(folder.path());
    ASSERT_TRUE(nginx.has_value()) << nginx.error();
    for (const std::string_view agent : {default_browser_agent, firefox_agent}) {
        SCOPED_TRACE(agent);
        DownloadOptions options = DownloadOptions::defaults();
        options.user_agent = agent;
        options.extra_roots = {(*nginx)->ca_der()};
        const std::string address = (*nginx)->https_url("/small.txt", {}, "127.0.0.1");
        const BrowserClient client = browser_for(options, address);
        auto answer = send(client, address);
        ASSERT_TRUE(answer.has_value()) << answer.error().text();
        EXPECT_EQ(answer->head.status, 200);
        EXPECT_EQ(answer->head.http_version, 20);
        auto read = run_on_strand(*runtime, read_all(answer->body));
        EXPECT_FALSE(read.error.has_value()) << describe(*read.error);
        EXPECT_EQ(read.bytes, "over TLS");
    }
}

TEST_F(BrowserClientTest, OffersTheBrowsersHandshake) {
    struct Case {
        std::string_view agent;
        std::vector<std::string> ciphers;
        std::vector<std::uint16_t> groups;
    };
    const Case cases[] = {
        {default_browser_agent,
         {"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384", "TLS_CHACHA20_POLY1305_SHA256",
          "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256", "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256",
          "TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384", "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384",
          "TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256",
          "TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256", "TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA",
          "TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA", "TLS_RSA_WITH_AES_128_GCM_SHA256",
          "TLS_RSA_WITH_AES_256_GCM_SHA384", "TLS_RSA_WITH_AES_128_CBC_SHA",
          "TLS_RSA_WITH_AES_256_CBC_SHA"},
         {0x001d, 0x0017, 0x0018}},
        {firefox_agent,
         {"TLS_AES_128_GCM_SHA256", "TLS_CHACHA20_POLY1305_SHA256", "TLS_AES_256_GCM_SHA384",
          "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256", "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256",
          "TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256",
          "TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256", "TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384",
          "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384", "TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA",
          "TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA", "TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA",
          "TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA", "TLS_RSA_WITH_AES_128_GCM_SHA256",
          "TLS_RSA_WITH_AES_256_GCM_SHA384", "TLS_RSA_WITH_AES_128_CBC_SHA",
          "TLS_RSA_WITH_AES_256_CBC_SHA"},
         {0x001d, 0x0017, 0x0018, 0x0019, 0x0100, 0x0101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        HelloReader reader;
        DownloadOptions options = DownloadOptions::defaults();
        options.user_agent = c.agent;
        const std::string address = "https://127.0.0.1:" + std::to_string(reader.port()) + "/f";
        const BrowserClient client = browser_for(options, address);
        auto refused = send(client, address);
        EXPECT_FALSE(refused.has_value());
        const Hello hello = reader.hello();
        EXPECT_EQ(hello.ciphers, c.ciphers);
        EXPECT_EQ(hello.groups, c.groups);
        EXPECT_EQ(hello.alpn, (std::vector<std::string>{"h2", "http/1.1"}));
    }
}

TEST(BrowserAgent, TheRequestsOwnAgentElseTheOptionsElseTheCurrentOne) {
    struct Case {
        const char* name;
        std::optional<std::string> header;  // the request's User-Agent
        std::string options_agent;
        std::string expected;
    };
    const std::string current = current_user_agent();
    const Case cases[] = {
        {"the request's header wins", "Req/1", "Opt/1", "Req/1"},
        {"the options' agent", std::nullopt, "Opt/1", "Opt/1"},
        {"an empty header skips the options", "", "Opt/1", current},
        {"empty options", std::nullopt, "", current},
        {"options that are no header value", std::nullopt, "Opt/1\r\nX: y", current},
    };
    for (const Case& c : cases) {
        DownloadOptions options = DownloadOptions::defaults();
        options.user_agent = c.options_agent;
        HeaderMap headers;
        if (c.header) headers["User-Agent"] = *c.header;
        EXPECT_EQ(browser_agent_for(options, headers), c.expected) << c.name;
    }
}

TEST(BrowserAgent, ClientsKeepTheAgentAndTheBindingsAdapter) {
    DownloadOptions options = DownloadOptions::defaults();
    options.user_agent = "Opt/1";
    options.adapter = loopback_adapter();
    auto client = browser_client_for_download(options, url_of("http://files.test/f"), {});
    ASSERT_TRUE(client.has_value()) << client.error().text();
    EXPECT_EQ(client->user_agent, "Opt/1");
    ASSERT_NE(client->binding.bound_adapter(), nullptr);
    EXPECT_EQ(client->binding.bound_adapter(), options.adapter.bound_adapter());
    settle_transfer_thread();
}

TEST(BrowserAgent, OnlyALocalAddressUnderABindingStartsUnbound) {
    struct Case {
        const char* name;
        AdapterBinding binding;
        std::optional<std::string> manual_proxy;
        std::string address;
        bool unbound_start;
    };
    const Case cases[] = {
        {"local address, bound", loopback_adapter(), std::nullopt, "http://127.0.0.1:9/f", true},
        {"localhost, bound", loopback_adapter(), std::nullopt, "http://localhost:9/f", true},
        {"remote name, bound", loopback_adapter(), std::nullopt, "http://files.test/f", false},
        {"local address, no binding", AdapterBinding::none(), std::nullopt, "http://127.0.0.1:9/f",
         false},
        {"through a proxy on this computer", loopback_adapter(), "127.0.0.1:3128",
         "http://127.0.0.1:9/f", false},
    };
    for (const Case& c : cases) {
        DownloadOptions options = DownloadOptions::defaults();
        options.adapter = c.binding;
        if (c.manual_proxy) options.proxy.mode = ProxyChoice::Manual{.address = *c.manual_proxy};
        auto client = browser_client_for_download(options, url_of(c.address), {});
        ASSERT_TRUE(client.has_value()) << c.name << ": " << client.error().text();
        EXPECT_EQ(client->unbound_start, c.unbound_start) << c.name;
    }

    DownloadOptions missing = DownloadOptions::defaults();
    missing.adapter = AdapterBinding::missing("wlan9");
    auto refused = browser_client_for_download(missing, url_of("http://127.0.0.1/f"), {});
    ASSERT_FALSE(refused.has_value());
    const auto* route = refused.error().get<DownloadError::Route>();
    ASSERT_NE(route, nullptr) << refused.error().diagnostic();
    EXPECT_TRUE(std::holds_alternative<RouteError::Down>(route->error.reason));
    settle_transfer_thread();
}

}  // namespace
}  // namespace harvel::engine
