// Plain HTTP on the remote's port: the redirect to the HTTPS address for a
// host the remote answers to, the 66-byte refusal otherwise, and the time
// limit on the head.

#include <gtest/gtest.h>

#include "clients.h"
#include "connections_fixture.h"
#include "remote/tls/plain_http.h"
#include "remote_rig.h"
#include "testing/program_output.h"

namespace harvel::remote {
namespace {

using test::ConnectionsTest;
using test::PlainClient;

std::string redirect_to(std::string_view host, std::uint16_t port) {
    return "HTTP/1.1 301 Moved Permanently\r\nLocation: https://" + std::string(host) + ":" + std::to_string(port) +
           "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Reading to the end returns only when the connection closes, so every case that uses this also
// checks that the server hangs up after its answer.
std::string answer_of(std::uint16_t port, std::string_view head) {
    PlainClient client(port);
    client.send(head);
    return client.read_to_end();
}

TEST_F(ConnectionsTest, PlainClientsAreRedirectedOrRefused) {
    test::RemoteRig rig;
    const std::uint16_t port = rig.port();
    struct Case {
        std::string_view head;
        std::string answer;
    };
    const std::string refusal(tls::refusal);
    // The 9999 in a Host line is dropped for the remote's own port. Case and blanks before the
    // colon do not matter, X-Host is not taken for Host, and of two Host lines the first decides.
    // A head with no Host line, an unknown name or bytes that are not UTF-8 gets the refusal.
    const Case cases[] = {
        {"GET /list?x=1 HTTP/1.1\r\nHost: localhost:9999\r\n\r\n", redirect_to("localhost", port)},
        {"GET / HTTP/1.1\r\nHost: [::1]:9999\r\n\r\n", redirect_to("[::1]", port)},
        {"GET / HTTP/1.1\r\nHOST : localhost\r\n\r\n", redirect_to("localhost", port)},
        {"GET / HTTP/1.1\r\nX-Host: evil.example\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n",
         redirect_to("127.0.0.1", port)},
        {"GET / HTTP/1.1\r\nX-Host: localhost\r\n\r\n", refusal},
        {"GET / HTTP/1.0\r\n\r\n", refusal},
        {"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n", refusal},
        {"GET / HTTP/1.1\r\nHost: \xff\xfe\r\n\r\n", refusal},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.head));
        EXPECT_EQ(answer_of(port, one.head), one.answer);
    }
    // The cases compare with the same constant and would follow any change to it, so its length is
    // pinned separately.
    EXPECT_EQ(refusal.size(), 66U);
}

TEST_F(ConnectionsTest, CurlFollowsTheRedirectToThePinnedPage) {
    test::RemoteRig rig;
    const std::string address = "localhost:" + std::to_string(rig.port());
    // One --resolve entry serves both steps, since HTTP and HTTPS share the port. The output must
    // show a final 200, one redirect and an address ending in "/", so /api/list is not carried
    // over.
    const auto run = testing::program_output({"curl", "-sS", "-L", "--cacert", rig.pem(), "--resolve",
                                              address + ":127.0.0.1", "-o", "/dev/null", "-w",
                                              "%{http_code} %{num_redirects} %{url_effective}",
                                              "http://" + address + "/api/list"});
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "200 1 https://" + address + "/");
}

TEST(PlainHead, TheFirstHostLineCountsWhereverItIs) {
    struct Case {
        std::string_view head;
        std::optional<std::string> host;
    };
    // The line is split at its first colon and both sides are trimmed, so " host \t: a:1 " gives
    // "a:1". The search starts at the very first line and does not stop at the blank line.
    // "Hostname" is another name, and "Host d" has no colon, so neither counts.
    for (const Case& one : {Case{"GET / HTTP/1.1\r\n host \t: a:1 \r\n\r\n", "a:1"}, Case{"Host:b", "b"},
                            Case{"GET / HTTP/1.1\r\n\r\nHost: after-the-blank-line\r\n", "after-the-blank-line"},
                            Case{"Hostname: c\r\nHost d\r\n", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(std::string(one.head));
        EXPECT_EQ(tls::host_value(one.head), one.host);
    }
}

TEST_F(ConnectionsTest, AnUnfinishedHeadIsAnsweredOnlyOnceTheClientHalfCloses) {
    test::RemoteRig rig;
    PlainClient closing(rig.port());
    closing.send("GET / HTTP/1.1\r\nHost: localhost");
    // The half close tells the server that no more bytes will come, so it answers from what it
    // has, even with the Host line cut off before its line end.
    closing.half_close();
    EXPECT_EQ(closing.read_to_end(), redirect_to("localhost", rig.port()));

    PlainClient open(rig.port());
    open.send("GET / HTTP/1.1\r\nHost: localhost\r\n");
    std::string answer;
    // This client keeps its sending side open, so the head could still grow. The server waits
    // until limits.head has passed and then closes without a byte.
    expect_closed_at(test::timed([&] { answer = open.read_to_end(); }), limits.head);
    EXPECT_EQ(answer, "");
}

TEST_F(ConnectionsTest, AHugeHeadIsAnsweredAfterItsFirstBytes) {
    test::RemoteRig rig;
    PlainClient client(rig.port());
    // 8192 bytes in all, without the blank line: read to the last byte.
    const std::string start = "GET / HTTP/1.1\r\nHost: localhost\r\nX-Pad: ";
    // The start is 40 bytes long, so 8152 letters follow. The client neither ends the head nor
    // half closes, so only the size can bring the answer. Bytes left unread at close would make
    // TCP send a reset, which can destroy the answer on its way.
    client.send(start + std::string(8192 - start.size(), 'a'));
    EXPECT_EQ(client.read_to_end(), redirect_to("localhost", rig.port()));
}

}  // namespace
}  // namespace harvel::remote
