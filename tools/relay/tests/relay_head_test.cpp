// The relay's heads without a socket: what a tool's request may be, whose
// credentials pass, where a request goes and what goes upstream, and the
// server's answer made to close its connection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/base64.h"
#include "tools/relay/relay_head.h"

namespace harvel::tools::relay {
namespace {

RequestHead head_of(const std::string& text) {
    auto head = parse_request_head(text);
    EXPECT_TRUE(head) << text;
    return head.value_or(RequestHead{});
}

TEST(relay_head, RequestHeadsReadStrictly) {
    const auto head = parse_request_head("GET http://h.example/ HTTP/1.1\r\nHost:  h.example \r\nX-A: b: c\r\n\r\n");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, "GET");
    EXPECT_EQ(head->target, "http://h.example/");
    EXPECT_EQ(head->version, "HTTP/1.1");
    EXPECT_EQ(head->headers, (std::vector<std::pair<std::string, std::string>>{{"Host", "h.example"}, {"X-A", "b: c"}}));
    for (const std::string& malformed : {
             std::string("GET http://h.example/ HTTP/2.0\r\n\r\n"),
             std::string("GET  http://h.example/ HTTP/1.1\r\n\r\n"),
             std::string("GET http://h.example/ HTTP/1.1 x\r\n\r\n"),
             std::string("GET http://h.example/\r\n\r\n"),
             std::string("GET http://h.example/ HTTP/1.1\r\nno colon\r\n\r\n"),
             std::string("GET http://h.example/\xff HTTP/1.1\r\n\r\n"),
         }) {
        SCOPED_TRACE(malformed);
        EXPECT_FALSE(parse_request_head(malformed));
    }
    EXPECT_EQ(head_length("GET / HTTP/1.1\r\n\r\nbody"), 18u);
    EXPECT_FALSE(head_length("GET / HTTP/1.1\r\n"));
}

TEST(relay_head, OnlyTheRelaysPasswordPasses) {
    const std::string password = "0123456789abcdef0123456789abcdef0123";
    const auto with = [](const std::string& value) {
        return head_of("CONNECT h:443 HTTP/1.1\r\nProxy-Authorization: " + value + "\r\n\r\n");
    };
    const std::string good = i18n::encode_base64("anyone:" + password);
    struct Case {
        RequestHead head;
        bool passes;
    };
    for (const auto& [head, passes] : std::vector<Case>{
             {with("Basic " + good), true},
             {with("bAsIc " + good), true},
             {with("Basic " + i18n::encode_base64(":" + password)), true},
             {with("Basic " + i18n::encode_base64("qrv:" + password + "0")), false},
             {with("Basic " + i18n::encode_base64("qrv:" + password.substr(1))), false},
             {with("Basic " + i18n::encode_base64(password)), false},
             {with("Basic  " + good), false},
             {with("Basic " + good.substr(0, good.size() - 1)), false},
             {with("Bearer " + good), false},
             {head_of("CONNECT h:443 HTTP/1.1\r\n\r\n"), false},
         }) {
        EXPECT_EQ(proxy_authorized(head, password), passes)
            << (head.headers.empty() ? "" : head.headers.front().second);
    }
}

TEST(relay_head, TunnelTargets) {
    struct Case {
        const char* authority;
        std::optional<std::pair<std::string, std::uint16_t>> target;
    };
    for (const Case& c : std::vector<Case>{
             {"h.example:443", std::pair{"h.example", 443}},
             {"[::1]:8443", std::pair{"::1", 8443}},
             {"h.example:+80", std::pair{"h.example", 80}},
             {"h.example:0", std::nullopt},
             {"h.example:65536", std::nullopt},
             {"h.example:", std::nullopt},
             {"h.example:+", std::nullopt},
             {"h.example:-1", std::nullopt},
             {"h.example", std::nullopt},
             {":443", std::nullopt},
             {"user@h.example:443", std::nullopt},
             {"h.example/x:443", std::nullopt},
         }) {
        SCOPED_TRACE(c.authority);
        const auto target = relay_target(head_of(std::string("connect ") + c.authority + " HTTP/1.1\r\n\r\n"));
        ASSERT_EQ(target.has_value(), c.target.has_value());
        if (!target) continue;
        EXPECT_EQ(std::pair(target->host, target->port), *c.target);
        EXPECT_FALSE(target->request);
    }
}

TEST(relay_head, PlainRequestsGoUpstreamWithoutTheirHopHeaders) {
    const auto target = relay_target(head_of(
        "GET http://u:p@Files.Example:8080/a/./b/../c%7e\"d?x=1#frag HTTP/1.1\r\n"
        "Proxy-Authorization: Basic x\r\nProxy-Connection: keep-alive\r\nConnection: keep-alive\r\n"
        "Keep-Alive: 5\r\nUser-Agent: tool\r\nCookie: a=b\r\n\r\n"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->host, "files.example");
    EXPECT_EQ(target->port, 8080);
    EXPECT_EQ(target->request,
              "GET /a/c%7e%22d?x=1 HTTP/1.1\r\nUser-Agent: tool\r\nCookie: a=b\r\n"
              "Host: files.example:8080\r\nConnection: close\r\n\r\n");
    // The tool's own Host stays; the default port is not written.
    const auto own = relay_target(head_of("GET http://h.example:80 HTTP/1.0\r\nhost: other\r\n\r\n"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->port, 80);
    EXPECT_EQ(own->request, "GET / HTTP/1.0\r\nhost: other\r\nConnection: close\r\n\r\n");
    const auto bare = relay_target(head_of("GET http://[::1]/? HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "::1");
    EXPECT_EQ(bare->request, "GET /? HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\n\r\n");
    for (const char* unusable : {"https://h.example/", "/", "ftp://h.example/", "http://h.example:0/"}) {
        SCOPED_TRACE(unusable);
        EXPECT_FALSE(relay_target(head_of(std::string("GET ") + unusable + " HTTP/1.1\r\n\r\n")));
    }
}

TEST(relay_head, AnswersCloseTheirConnection) {
    EXPECT_EQ(rewrite_response_head("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nKEEP-ALIVE: timeout=5\r\n"
                                    "Content-Length: 3\r\n proxy-connection : x\r\nX-Connection: y\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nX-Connection: y\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(rewrite_response_head("HTTP/1.1 200 \xff\r\n\r\n"), "HTTP/1.1 200 \xef\xbf\xbd\r\nConnection: close\r\n\r\n");
    struct Case {
        const char* head;
        std::uint16_t status;
    };
    for (const Case& c : std::vector<Case>{{"HTTP/1.1 200 OK\r\n\r\n", 200},
                                           {"HTTP/1.1 +101 Switching\r\n\r\n", 101},
                                           {"HTTP/1.1 100\r\n\r\n", 100},
                                           {"HTTP/1.1 70000 Big\r\n\r\n", 0},
                                           {"HTTP/1.1 abc\r\n\r\n", 0},
                                           {"HTTP/1.1\r\n\r\n", 0},
                                           {"HTTP/1.1 200 \xff\r\n\r\n", 0}}) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(response_status(c.head), c.status);
    }
}

TEST(relay_head, TheRelaysOwnReplies) {
    EXPECT_EQ(proxy_login_reply.size(), 123u);
    EXPECT_EQ(relay_error_reply(400, "Bad Request"),
              "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 11\r\n"
              "Connection: close\r\n\r\nBad Request");
    // 200 characters, not bytes, and none cut apart.
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "\xc3\xa9";
    const std::string reply = relay_error_reply(502, long_text);
    EXPECT_NE(reply.find("Content-Length: 400\r\n"), std::string::npos);
    EXPECT_TRUE(reply.ends_with("\r\n\r\n" + long_text.substr(0, 400)));
}

}  // namespace
}  // namespace harvel::tools::relay
