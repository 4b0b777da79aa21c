// Downloads through real proxies arrive byte-exact: SOCKS5 with a login
// (microsocks) and an HTTPS tunnel through an HTTP proxy (tinyproxy); the
// names go where the proxy kind says, and curl never picks a proxy from
// the environment on its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/tests/rig/http.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/proxy_servers.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::HttpServer;
using harvel::testing::MicroSocks;
using harvel::testing::TinyProxy;

constexpr std::uint64_t body_seed = 31;
constexpr std::uint64_t body_size = 4 * 1024 * 1024 + 17;

ProxyForUrl always(std::string address, std::optional<ProxyLogin> login = std::nullopt) {
    return [address = std::move(address), login = std::move(login)](const Url&)
               -> std::expected<std::optional<ProxyRoute>, ClientError> {
        return ProxyRoute{.address = address, .login = login};
    };
}

struct Fetched {
    std::expected<ResponseHead, ClientError> head;
    std::string bytes;
    bool proxied = false;
};

Fetched fetch(Runtime& runtime, HttpClient& client, std::string address) {
    return runtime.run([&]() -> asio::awaitable<Fetched> {
        auto response = co_await client.send(get(address));
        if (!response) co_return Fetched{std::unexpected(response.error()), {}, false};
        auto read = co_await read_all(response->body);
        EXPECT_FALSE(read.error) << describe(*read.error);
        co_return Fetched{response->head, std::move(read.bytes), response->connection.proxied};
    }());
}

class HttpProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = test::start_server();
        ASSERT_TRUE(server_);
        server_->put("/f", harvel::testing::Body::generated(body_seed, body_size));
        server_->set_route("/echo", harvel::testing::RouteOptions{.echo = harvel::testing::Echo::Head});
    }

    std::string expected() const { return harvel::testing::generated_bytes(body_seed, 0, body_size); }
    std::string files_test_url(std::string_view path) const {
        return "http://files.test:" + std::to_string(server_->port()) + std::string(path);
    }

    std::unique_ptr<HttpServer> server_;
    Runtime runtime_;
};

TEST_F(HttpProxy, Socks5WithLoginCarriesTheBodyByteExact) {
    auto socks = MicroSocks::start("harvel", "s3cret");
    ASSERT_TRUE(socks.has_value()) << socks.error();
    struct Case {
        std::string scheme;
        bool name_looked_up_here;
    };
    // socks5 sends the proxy an address we looked up; socks5h sends the
    // name (an IP literal here: microsocks knows no test names).
    for (const Case& c : {Case{"socks5", true}, Case{"socks5h", false}}) {
        auto resolver = loopback_names();
        ClientSettings settings = settings_with(resolver);
        settings.proxy_for = always((*socks)->address(c.scheme), ProxyLogin{"harvel", "s3cret"});
        auto client = make_client(std::move(settings));
        const std::string address = c.name_looked_up_here ? files_test_url("/f") : server_->url("/f");
        auto fetched = fetch(runtime_, client, address);
        ASSERT_TRUE(fetched.head.has_value()) << c.scheme << ": " << describe(fetched.head.error());
        EXPECT_TRUE(fetched.proxied);
        EXPECT_TRUE(fetched.bytes == expected()) << c.scheme;
        EXPECT_EQ(resolver->asked(), c.name_looked_up_here ? std::vector<std::string>{"files.test"}
                                                           : std::vector<std::string>{});
    }
}

TEST_F(HttpProxy, Socks5WithAWrongPasswordFailsToConnect) {
    auto socks = MicroSocks::start("harvel", "s3cret");
    ASSERT_TRUE(socks.has_value()) << socks.error();
    ClientSettings settings = settings_with(loopback_names());
    settings.proxy_for = always((*socks)->address(), ProxyLogin{"harvel", "wrong"});
    auto client = make_client(std::move(settings));
    auto fetched = fetch(runtime_, client, server_->url("/f"));
    ASSERT_FALSE(fetched.head.has_value());
    EXPECT_EQ(fetched.head.error().category, ClientError::Category::Connect)
        << describe(fetched.head.error());
    for (const auto& cause : fetched.head.error().causes) EXPECT_EQ(cause.find("wrong"), std::string::npos);
}

TEST_F(HttpProxy, HttpsTunnelsThroughAnHttpProxyByteExact) {
    harvel::testing::TempFolder folder;
    folder.write("f.bin", expected());
    auto nginx = harvel::testing::NginxServer::start(folder.path());
    ASSERT_TRUE(nginx.has_value()) << nginx.error();
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();

    auto resolver = loopback_names();
    ClientSettings settings = settings_with(resolver);
    settings.extra_roots = {(*nginx)->ca_der()};
    settings.proxy_for = always("127.0.0.1:" + std::to_string((*proxy)->port()));
    auto client = make_client(std::move(settings));
    // The proxy looks the target up itself; its certificate names 127.0.0.1.
    auto fetched = fetch(runtime_, client,
                         (*nginx)->https_url("/f.bin", harvel::testing::CertificateFault::None,
                                             "127.0.0.1"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_TRUE(fetched.proxied);
    EXPECT_EQ(fetched.head->status, 200);
    EXPECT_TRUE(fetched.bytes == expected());
    EXPECT_TRUE(resolver->asked().empty());
}

// Restores the environment variables a test sets.
class ScopedEnvironment {
  public:
    void set(const char* name, const char* value) {
        const char* before = std::getenv(name);
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(HttpProxy, TheEnvironmentNeverChoosesForCurl) {
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    ScopedEnvironment environment;
    // A proxy that does not exist, and an exemption for the server: curl
    // left to itself would use one or the other.
    environment.set("http_proxy", "http://127.0.0.1:1");
    environment.set("no_proxy", "127.0.0.1");

    auto direct = make_client(settings_with(loopback_names()));
    auto fetched = fetch(runtime_, direct, server_->url("/echo"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_FALSE(fetched.proxied);
    EXPECT_EQ(fetched.bytes.find("Via:"), std::string::npos);

    ClientSettings settings = settings_with(loopback_names());
    settings.proxy_for = always((*proxy)->address());
    auto proxied = make_client(std::move(settings));
    fetched = fetch(runtime_, proxied, server_->url("/echo"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_TRUE(fetched.proxied);
    EXPECT_NE(fetched.bytes.find("tinyproxy"), std::string::npos) << fetched.bytes;
}

}  // namespace
}  // namespace harvel::engine
