// The transport's pure rules: which hops leave a host, how a request
// changes at a redirect, proxy addresses, and the system proxy from the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/http/proxy_options.h"
#include "engine/http/redirect_policy.h"
#include "engine/net/system_proxy.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using test::url_of;


TEST(RedirectRules, AHopLeavesItsHostOnAnyChangeOfHostPortOrFromHttps) {
    struct Case {
        std::string_view from;
        std::string_view to;
        bool leaves;
    };
    const Case cases[] = {
        {"http://a.test/x", "http://a.test/y", false},
        {"http://a.test/x", "http://a.test:80/y", false},
        {"http://a.test/x", "https://a.test:80/y", false},
        {"http://a.test/x", "http://b.test/y", true},
        {"http://a.test/x", "http://a.test:8080/y", true},
        {"https://a.test/x", "http://a.test:443/y", true},
        {"https://a.test/x", "http://a.test/y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leaves_host(url_of(c.from), url_of(c.to)), c.leaves) << c.from << " -> " << c.to;
    }
}

TEST(RedirectRules, MethodAndBodyChangeOnlyWhereBrowsersChangeThem) {
    struct Case {
        std::string method;
        std::uint16_t status;
        std::string expected_method;
        bool keeps_body;
    };
    const Case cases[] = {
        {"POST", 301, "GET", false}, {"POST", 302, "GET", false}, {"POST", 303, "GET", false},
        {"POST", 307, "POST", true}, {"POST", 308, "POST", true}, {"HEAD", 303, "HEAD", true},
        {"PUT", 303, "GET", false},
    };
    for (const Case& c : cases) {
        Request request{.method = c.method, .url = url_of("http://a.test/form")};
        request.body = std::vector<std::uint8_t>{'x'};
        request.headers.emplace("Content-Type", "text/plain");
        request.headers.emplace("Cookie", "a=1");
        const Request next = redirected_request(request, c.status, url_of("http://a.test/done"), {});
        EXPECT_EQ(next.method, c.expected_method) << c.method << " " << c.status;
        EXPECT_EQ(next.body.has_value(), c.keeps_body) << c.method << " " << c.status;
        EXPECT_EQ(next.headers.contains("Content-Type"), c.keeps_body);
        EXPECT_TRUE(next.headers.contains("Cookie"));  // same host
        EXPECT_EQ(next.url.text(), "http://a.test/done");
    }
}

TEST(RedirectRules, OnlyRedirectStatusesWithAUsableLocationRedirect) {
    const Url base = url_of("http://a.test/dir/page");
    EXPECT_EQ(redirect_target(302, "next", base)->text(), "http://a.test/dir/next");
    EXPECT_EQ(redirect_target(308, "https://b.test/", base)->text(), "https://b.test/");
    EXPECT_FALSE(redirect_target(304, "/x", base));
    EXPECT_FALSE(redirect_target(300, "/x", base));
    EXPECT_FALSE(redirect_target(301, std::nullopt, base));
    EXPECT_FALSE(redirect_target(301, "ftp://a.test/file", base));
}

TEST(ProxyAddresses, SchemesPortsAndLoginsAreSettledBeforeCurlSeesThem) {
    struct Case {
        std::string address;
        std::string curl_text;
        bool resolves_target_here;
    };
    const Case cases[] = {
        {"proxy.test:3128", "http://proxy.test:3128", false},
        {"http://proxy.test", "http://proxy.test:80", false},
        {"https://proxy.test", "https://proxy.test:443", false},
        {"socks5://127.0.0.1", "socks5://127.0.0.1:1080", true},
        {"socks5h://[::1]:9050", "socks5h://[::1]:9050", false},
        {"socks4://proxy.test", "socks4://proxy.test:1080", true},
        {"socks4a://proxy.test:1081", "socks4a://proxy.test:1081", false},
    };
    for (const Case& c : cases) {
        auto endpoint = proxy_endpoint({.address = c.address});
        ASSERT_TRUE(endpoint.has_value()) << c.address;
        EXPECT_EQ(endpoint->curl_text(), c.curl_text);
        EXPECT_EQ(endpoint->resolves_target_here(), c.resolves_target_here) << c.address;
    }
    auto with_login = proxy_endpoint({.address = "http://me:p%40ss@proxy.test:8080"});
    ASSERT_TRUE(with_login.has_value());
    EXPECT_EQ(with_login->curl_text(), "http://proxy.test:8080");
    EXPECT_EQ(with_login->login->user, "me");
    EXPECT_EQ(with_login->login->password, "p@ss");
    EXPECT_FALSE(proxy_endpoint({.address = "ftp://proxy.test"}).has_value());
}

// Clears the proxy variables for one test and puts them back after it.
class ProxyEnvironment {
  public:
    ProxyEnvironment() {
        for (const char* name : names) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const char* name : names) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

  private:
    static constexpr const char* names[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                            "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                            "no_proxy",    "NO_PROXY",   "REQUEST_METHOD"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(SystemProxy, ThePerSchemeVariableThenAllProxyDecide) {
    ProxyEnvironment environment;
    EXPECT_FALSE(system_proxy_for_url(url_of("http://a.test/")));
    environment.set("HTTP_PROXY", "upper:1");
    environment.set("http_proxy", "lower:1");
    environment.set("ALL_PROXY", "socks5h://all:1080");
    EXPECT_EQ(system_proxy_for_url(url_of("http://a.test/")), "lower:1");
    EXPECT_EQ(system_proxy_for_url(url_of("https://a.test/")), "socks5h://all:1080");
    environment.set("HTTPS_PROXY", "secure:1");
    EXPECT_EQ(system_proxy_for_url(url_of("https://a.test/")), "secure:1");
    // Under CGI a request's "Proxy:" header arrives as HTTP_PROXY.
    environment.set("REQUEST_METHOD", "GET");
    EXPECT_EQ(system_proxy_for_url(url_of("http://a.test/")), "socks5h://all:1080");
}

TEST(SystemProxy, NoProxyExemptsHostsBySuffixPortOrEverything) {
    struct Case {
        std::string_view no_proxy;
        std::string_view host;
        std::uint16_t port;
        bool exempt;
    };
    const Case cases[] = {
        {"a.test", "a.test", 80, true},
        {"a.test", "www.a.test", 80, true},
        {".a.test", "www.a.test", 80, true},
        {"*.a.test", "a.test", 80, true},
        {"a.test", "xa.test", 80, false},
        {"a.test:8080", "a.test", 80, false},
        {"a.test:8080", "a.test", 8080, true},
        {"b.test, a.test", "a.test", 80, true},
        {"10.0.0.1", "10.0.0.1", 80, true},
        {"[::1]:80", "::1", 80, true},
        {"::1", "::1", 443, true},
        {"*", "anything.test", 80, true},
        {"", "a.test", 80, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(no_proxy_matches(c.no_proxy, c.host, c.port), c.exempt)
            << "'" << c.no_proxy << "' " << c.host << ":" << c.port;
    }
    ProxyEnvironment environment;
    environment.set("https_proxy", "secure:1");
    environment.set("NO_PROXY", "a.test");
    EXPECT_FALSE(system_proxy_for_url(url_of("https://www.a.test/")));
    EXPECT_EQ(system_proxy_for_url(url_of("https://b.test/")), "secure:1");
}

}  // namespace
}  // namespace harvel::engine
