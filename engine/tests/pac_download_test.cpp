// A download whose proxy choice is a script connects the way the script's
// answer says: through its first usable proxy, or direct. The script is
// asked off the runtime's threads, and its look-ups use the download's own
// DNS choice.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/runtime.h"
#include "engine/dns/dns_config.h"
#include "engine/download_start.h"
#include "engine/pac/pac_address.h"
#include "engine/pac/pac_cache.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/tests/rig/pac.h"
#include "engine/tests/rig/request_step.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using harvel::testing::TinyProxy;
using harvel::testing::UnboundServer;

constexpr std::uint64_t seed = 11;
constexpr std::uint64_t file_size = 300'000;

DownloadOptions with_script(const std::string& script) {
    DownloadOptions options = DownloadOptions::defaults();
    options.retry_delay = std::chrono::milliseconds(1);
    options.proxy.mode = ProxyChoice::Script{test::pac_script(script)};
    return options;
}

DownloadOptions script_choice(const std::string& answer) {
    return with_script("function FindProxyForURL(url, host) { return \"" + answer + "\"; }");
}

DnsConfig plain_dns(std::uint16_t port) {
    return DnsConfig{.mode = DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), port}}},
                     .label = "Test (plain DNS)"};
}

// A script whose answer is the proxy on `port` of the host `host_expression`
// gives.
std::string proxy_at(const std::string& host_expression, std::uint16_t port) {
    const std::string answer =
        "\"PROXY \" + " + host_expression + " + \":" + std::to_string(port) + "\"";
    return "function FindProxyForURL(url, host) { return " + answer + "; }";
}

std::string sha256_hex(const std::string& bytes) {
    return harvel::testing::to_hex(
        harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256, bytes));
}

class PacDownload : public ::testing::Test {
protected:
    ~PacDownload() override {
        test::settle_transfer_thread();
        runtime.reset();
        test::settle_transfer_thread();
    }

    TaskResult download(const std::string& path, DownloadOptions options) {
        server->put(path, Body::generated(seed, file_size));
        DownloadRequest request{
            test::url_of(server->url(path)), Destination{Destination::Folder{folder.path()}}, {}};
        auto handle = Download::start(runtime->executor(), std::move(request), std::move(options));
        return runtime->block_on(Download::wait(handle));
    }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = test::start_server();
    std::optional<Runtime> runtime{std::in_place, 4};
};

TEST_F(PacDownload, TheFirstUsableEntryOfTheAnswerIsTheRoute) {
    struct Case {
        const char* answer;
        std::optional<std::string> route;
    };
    const Case cases[] = {
        {"PROXY 127.0.0.1:3128; DIRECT", "http://127.0.0.1:3128"},
        {"DIRECT; PROXY 127.0.0.1:3128", std::nullopt},
        {"SOCKS 127.0.0.1:1080", "socks5://127.0.0.1:1080"},
        {"SOCKS4 127.0.0.1:1080", "socks4://127.0.0.1:1080"},
    };
    const Url address = test::url_of("http://files.test:8080/f");
    for (const Case& c : cases) {
        auto client = standalone_client(script_choice(c.answer), address);
        ASSERT_TRUE(client.has_value()) << c.answer << ": " << client.error().text();
        // No route at all is a direct connection.
        using Route = std::expected<std::optional<ProxyRoute>, ClientError>;
        const ProxyForUrl& proxy_for = client->settings().proxy_for;
        const Route route = proxy_for ? proxy_for(address) : Route(std::nullopt);
        ASSERT_TRUE(route.has_value()) << c.answer;
        EXPECT_EQ(route->has_value() ? std::optional((*route)->address) : std::nullopt, c.route)
            << c.answer;
    }
}

TEST_F(PacDownload, TheFileComesThroughTheProxyTheScriptNames) {
    auto dns = UnboundServer::start({.records = {"proxy.pac.test. 3600 IN A 127.0.0.1"}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();

    struct Case {
        const char* path;
        const char* proxy_host;  // a script expression
    };
    const Case cases[] = {
        {"/by-address.bin", R"("127.0.0.1")"},
        // Only the download's DNS choice knows this name.
        {"/by-name.bin", R"(dnsResolve("proxy.pac.test"))"},
    };
    for (const Case& c : cases) {
        DownloadOptions options = with_script(proxy_at(c.proxy_host, (*proxy)->port()));
        options.dns = plain_dns((*dns)->tcp_port());
        const std::size_t before = server->requests().size();

        const TaskResult result = download(c.path, std::move(options));
        ASSERT_TRUE(result) << c.path << ": " << result.error().text();
        EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)),
                  harvel::testing::to_hex(harvel::testing::generated_sha256(seed, file_size)))
            << c.path;
        const auto requests = server->requests();
        ASSERT_GT(requests.size(), before) << c.path;
        for (std::size_t i = before; i < requests.size(); ++i) {
            EXPECT_NE(requests[i].head.header("Via").value_or("").find("tinyproxy"),
                      std::string_view::npos)
                << c.path << ": request " << i << " went direct";
        }
    }
}

TEST_F(PacDownload, ARedirectToAnotherHostAsksTheScriptForThatHost) {
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    const std::string port = std::to_string(server->port());
    server->put("/moved.bin", Body::generated(seed, file_size));
    server->set_route("/start.bin",
                      harvel::testing::RouteOptions{
                          .redirect = harvel::testing::Redirect{
                              .target = "http://files.test:" + port + "/moved.bin"}});
    // The first host goes through the proxy; files.test, which only this
    // download's pinned names know, goes direct.
    DownloadOptions options = with_script(
        "function FindProxyForURL(url, host) {\n"
        "    return host == \"files.test\" ? \"DIRECT\" : \"PROXY 127.0.0.1:" +
        std::to_string((*proxy)->port()) + "\";\n}\n");
    options.pinned_hosts = {{"files.test", {"127.0.0.1"}}};
    options.connections = 1;

    const TaskResult result = download("/start.bin", std::move(options));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)),
              harvel::testing::to_hex(harvel::testing::generated_sha256(seed, file_size)));
    bool proxied_start = false;
    bool direct_move = false;
    for (const auto& request : server->requests()) {
        const bool proxied =
            request.head.header("Via").value_or("").find("tinyproxy") != std::string_view::npos;
        if (request.head.target.starts_with("/start.bin") && proxied) proxied_start = true;
        if (request.head.target.starts_with("/moved.bin") && !proxied) direct_move = true;
    }
    EXPECT_TRUE(proxied_start);
    EXPECT_TRUE(direct_move);
}

// Asio opens descriptors without close-on-exec; no child process a test
// starts may inherit this one.
asio::ip::tcp::acceptor loopback_listener(asio::io_context& context) {
    const asio::ip::tcp::endpoint any_port(asio::ip::make_address("127.0.0.1"), 0);
    asio::ip::tcp::acceptor listener(context);
    listener.assign(any_port.protocol(), ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    listener.bind(any_port);
    listener.listen();
    return listener;
}

// The runtime has one thread, which also watches the script's DNS server:
// the watch sees the script's look-up only when that thread is free, and
// then the script is still waiting for it, unless it ran on that thread.
TEST_F(PacDownload, TheScriptIsAskedOffTheRuntimesThreads) {
    runtime.reset();
    runtime.emplace(1);
    asio::ip::tcp::acceptor dns_server = loopback_listener(runtime->context());
    const std::uint16_t dns_port = dns_server.local_endpoint().port();

    const std::string path = "/gated.bin";
    // The port keeps the script, and so its cache key, this test's own.
    const std::string script = "// " + std::to_string(dns_port) + "\n" +
                               "function FindProxyForURL(url, host) {\n"
                               "    dnsResolve(\"gate.pac.test\");\n"
                               "    return \"DIRECT\";\n"
                               "}\n";
    const std::uint64_t script_hash = pac_script_hash(script);
    const std::string asked_address = pac_address(test::url_of(server->url(path))).url;

    // Whether the look-up came while the script still ran (its answer not
    // yet cached).
    std::promise<bool> seen_mid_script;
    dns_server.async_wait(asio::ip::tcp::acceptor::wait_read, [&](std::error_code error) {
        const bool answered = pac_cache().find(script_hash, asked_address).has_value();
        seen_mid_script.set_value(!error && !answered);
        // Closing refuses the waiting look-up and any later one at once:
        // the script goes on with no address.
        dns_server.close();
    });

    DownloadOptions options = with_script(script);
    options.dns = plain_dns(dns_port);
    const TaskResult result = download(path, std::move(options));
    EXPECT_TRUE(result) << result.error().text();

    // A look-up that never came cancels the watch. The close runs on the
    // runtime's thread and is waited for: the server must outlive it.
    std::promise<void> closed;
    asio::post(runtime->context(), [&] {
        dns_server.close();
        closed.set_value();
    });
    closed.get_future().wait();
    EXPECT_TRUE(seen_mid_script.get_future().get());
}

}  // namespace
}  // namespace harvel::engine
