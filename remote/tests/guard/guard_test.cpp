// The guard before every route: stopped servers, hosts the remote does not
// answer to, API calls for other origins, and the security headers of
// routed answers.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "remote/http/host_rules.h"
#include "remote_rig.h"

namespace harvel::remote {
namespace {

using test::CurlOptions;
using test::RemoteRig;
using test::Reply;

// The guard tests expect all of these on routed answers, including a 404, and none on the guard's
// own refusals.
constexpr const char* seven_headers[] = {"content-security-policy", "x-content-type-options", "x-frame-options",
                                         "referrer-policy", "cache-control", "cross-origin-opener-policy",
                                         "cross-origin-resource-policy"};

TEST(HostRules, CutThePortOnlyAfterDigits) {
    struct Case {
        std::string_view host;
        std::string_view cut;
    };
    // Only the last colon and the digits after it go, and no digits at all will do, so "name:"
    // becomes "name". A bare "::1" loses ":1" and leaves ":", which is why an IPv6 address needs
    // its brackets. An unclosed bracket or a port such as 80x leaves the text as it is.
    for (const Case& one : {Case{"localhost:8443", "localhost"}, Case{" [::1]:8443 ", "[::1]"}, Case{"[::1", "[::1"},
                            Case{"name:80x", "name:80x"}, Case{"name:", "name"}, Case{"::1", ":"},
                            Case{"127.0.0.1", "127.0.0.1"}}) {
        SCOPED_TRACE(std::string(one.host));
        EXPECT_EQ(host_without_port(one.host), one.cut);
    }
}

TEST(HostRules, AnswerAddressesLocalNamesAndTheHostList) {
    ::setenv("COMPUTERNAME", "MyPC", 1);
    struct Case {
        std::string_view host;
        bool answered;
    };
    // Any literal address is answered, even 8.8.8.8. The computer's name counts in any case, alone
    // or with .local, .home.arpa or .localdomain, and a final dot is ignored. Brackets are for
    // IPv6 only, so "[localhost]" fails, and "name:80x" fails because its port is not cut.
    for (const Case& one : {Case{"localhost", true}, Case{"LOCALHOST.", true}, Case{"[::1]", true},
                            Case{"127.0.0.1", true}, Case{"8.8.8.8", true}, Case{"mypc", true},
                            Case{"MYPC.local", true}, Case{"mypc.home.arpa", true}, Case{"mypc.localdomain.", true},
                            Case{"mypc.example", false}, Case{"Remote.Example", true}, Case{"[localhost]", false},
                            Case{"evil.example", false}, Case{"", false}, Case{"name:80x", false}}) {
        SCOPED_TRACE(std::string(one.host));
        EXPECT_EQ(is_answered_host(one.host, {"remote.example"}), one.answered);
    }
    ::unsetenv("COMPUTERNAME");
}

TEST(HostRules, LetApiCallsOnlyFromTheirOwnOrigin) {
    struct Case {
        std::optional<std::string> site;
        std::optional<std::string> origin;
        bool allowed;
    };
    // An Origin header decides when there is one: it must be https with the same host and port,
    // ignoring case, or a browser extension's, which passes even when marked cross-site. Without
    // it, a cross-site Sec-Fetch-Site refuses. With neither header the call is allowed, as from a
    // client that is not a browser.
    for (const Case& one : {Case{{}, {}, true}, Case{{}, "https://LOCALHOST:8443", true},
                            Case{{}, "http://localhost:8443", false}, Case{{}, "null", false},
                            Case{"Cross-Site", {}, false}, Case{"same-origin", "https://localhost:8443", true},
                            Case{"cross-site", "chrome-extension://abc", true},
                            Case{{}, "https://localhost:8443.evil", false}}) {
        SCOPED_TRACE(one.origin.value_or("-") + " " + one.site.value_or("-"));
        EXPECT_EQ(origin_allowed({one.site, one.origin}, "localhost:8443"), one.allowed);
    }
}

TEST(Guard, RefusesUnknownHostsAndOtherOriginsWithoutTheHeaders) {
    // The extra name given here is what lets phone.example through in the cases below.
    RemoteRig rig({"phone.example"});
    struct Case {
        std::string_view what;
        std::string host;
        std::vector<std::string> headers;
        std::string path;
        int status;
    };
    const std::string port = std::to_string(rig.port());
    // An unknown or missing host gives 421 on any path, while the origin check gives 403 and
    // covers the API only: the cross-site request for /app.js is still served. Passing "Host:"
    // with no value makes curl leave the header out.
    const Case cases[] = {
        {"rebinding name", "evil.example", {}, "/", 421},
        {"extra host", "phone.example", {}, "/", 200},
        {"no Host", "localhost", {"Host:"}, "/", 421},
        {"other origin", "localhost", {"Origin: https://evil.example"}, "/api/texts", 403},
        {"own origin", "localhost", {"Origin: https://localhost:" + port}, "/api/texts", 200},
        {"cross-site page", "localhost", {"Sec-Fetch-Site: cross-site"}, "/app.js", 200},
        {"cross-site API", "localhost", {"Sec-Fetch-Site: cross-site"}, "/api/texts", 403},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        const Reply reply = rig.request(one.path, CurlOptions().with_headers(one.headers).at_host(one.host));
        EXPECT_EQ(reply.status, one.status) << reply.body;
        // The comparison works both ways: every header must be there on a 200 and every one absent
        // on a refusal.
        for (const char* name : seven_headers) EXPECT_EQ(reply.has(name), one.status < 400) << name;
    }
    EXPECT_EQ(rig.request("/", CurlOptions().at_host("evil.example")).body, R"({"error":"unknown host","code":"unknown-host"})");
}

TEST(Guard, StampsTheSevenHeadersOnRoutedAnswers) {
    RemoteRig rig;
    const Reply missing = rig.request("/nothing");
    EXPECT_EQ(missing.status, 404);
    // A count of exactly one also catches a header that is stamped twice.
    for (const char* name : seven_headers) EXPECT_EQ(missing.headers.count(name), 1U) << name;
    EXPECT_EQ(missing.header("cache-control"), "no-store");
    // The length stands in for the whole policy text, so a change to the policy that alters its
    // size has to be made here too.
    EXPECT_EQ(missing.header("content-security-policy").size(), 179U);
    EXPECT_EQ(rig.request("/api/list").header("x-frame-options"), "DENY");
}

TEST(Guard, ClientsPinTheCertificatesKey) {
    RemoteRig rig;
    const std::string address = "evil.example:" + std::to_string(rig.port());
    // With -k curl does not check the certificate's issuer or name, but it still enforces the
    // pinned key. The 421 shows that the handshake passed and the guard then refused the host.
    const Reply pinned = test::run_curl({"--resolve", address + ":127.0.0.1", "-k", "--pinnedpubkey", rig.pinned_key(),
                                         "https://" + address + "/"},
                                        rig.folder());
    EXPECT_EQ(pinned.status, 421);
    // The 43 letters and "=" have the form of a base64 SHA-256 digest, so curl compares it and
    // stops at the mismatch. No HTTP answer arrives, hence the negative status.
    const Reply wrong = test::run_curl({"--resolve", address + ":127.0.0.1", "-k", "--pinnedpubkey",
                                        "sha256//" + std::string(43, 'A') + "=", "https://" + address + "/"},
                                       rig.folder());
    EXPECT_LT(wrong.status, 0) << wrong.body;
}

TEST(Guard, AStoppedServerIsFreedAtOnce) {
    RemoteRig rig;
    const std::uint16_t old_port = rig.port();
    rig.control().apply_settings(RemoteSettings{false, old_port, "127.0.0.1", {}});
    // Status is read right after apply_settings() returns, with no waiting or polling, so the stop
    // must be complete by then.
    EXPECT_EQ(rig.control().status(), RemoteStatus(StatusOff{}));
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(old_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // This bind would fail if the server's socket were still listening on the port, so the
    // listener has to be closed before apply_settings() returns.
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(socket);
}

}  // namespace
}  // namespace harvel::remote
