// A download's plain client as its options build it, checked against real
// peers: which proxy each scheme goes through and with which login, the
// system's proxy, what a binding does to local addresses and proxies, the
// redirect rules of each entry, and the idle pool, time-outs and agent.
#include "engine/request/download_client.h"
#include "engine/tests/rig/basics.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/request/download_context.h"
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
using harvel::testing::NginxServer;
using harvel::testing::Redirect;
using harvel::testing::RouteOptions;
using harvel::testing::TinyProxy;

// The served body is generated from this seed and size, and expected() rebuilds it from the same
// two, so no copy of the bytes has to be kept.
constexpr std::uint64_t body_seed = 7;
constexpr std::uint64_t body_size = 64 * 1024;


// Describes the loopback adapter by hand instead of listing the computer's own. It has an IPv4
// address only, which the IPv6 proxy case in ABindingMeetsTheProxy depends on.
AdapterBinding loopback_adapter() {
    const NetAdapter lo{.name = "lo", .ipv4 = {asio::ip::make_address_v4("127.0.0.1")}, .index = 1};
    return find_adapter("lo", std::span(&lo, 1));
}

// The two flags say which schemes the proxy carries; a scheme whose flag is off connects directly.
DownloadOptions manual_proxy(std::string address, bool http, bool https,
                             std::optional<ProxyLogin> login = std::nullopt) {
    DownloadOptions options = DownloadOptions::defaults();
    options.proxy.mode =
        ProxyChoice::Manual{.address = std::move(address), .http = http, .https = https};
    options.proxy.login = std::move(login);
    return options;
}

// Pass a server record to look at it after the fetch; otherwise each call makes a fresh one, so
// nothing carries over between clients. Meant for options that are expected to build: a test that
// expects a refusal calls standalone_client and reads the error.
PlainClient built(const DownloadOptions& options, std::string_view address,
                  std::shared_ptr<ServerInfo> server = std::make_shared<ServerInfo>()) {
    auto client =
        build_client(options, url_of(address), std::make_shared<GetSet>(), std::move(server), true);
    // The streamed part is evaluated only when the check fails, so error() is not touched on a
    // client that was built.
    EXPECT_TRUE(client.has_value()) << address << ": " << client.error().text();
    return std::move(*client);
}

// Whether the record says the download goes through a proxy.
bool record_proxied(ServerInfo& server) {
    // The snapshot is an optional that is read without a check below, so a made-up answer is noted
    // first to fill it.
    server.note_answer(ResponseHead{.headers = {}, .url = url_of("http://127.0.0.1/"), .remote_ip = "127.0.0.1"});
    return server.snapshot()->proxied;
}

// What is left of a fetch once its connection is gone. When head holds an error, bytes is empty
// and proxied is false, so check head first.
struct Fetched {
    std::expected<ResponseHead, ClientError> head;
    std::string bytes;
    bool proxied = false;
};

// Client and request are taken by value, so they live in the coroutine's frame and outlast every
// suspension.
asio::awaitable<Fetched> fetch_with(PlainClient client, Request request) {
    auto sending = client.send(std::move(request), CancellationToken());
    auto response = co_await std::move(sending);
    if (!response) co_return Fetched{std::unexpected(response.error()), {}, false};
    auto reading = read_all(response->body);
    ReadBody read = co_await std::move(reading);
    // An ASSERT would expand to a plain return, which a coroutine may not contain.
    EXPECT_FALSE(read.error);
    co_return Fetched{response->head, std::move(read.bytes), response->connection.proxied};
}

// Clears every proxy variable for the test and puts them back afterwards.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv need not stay
            // valid after it. An unset variable is saved as nullopt, not as an empty string, so
            // the destructor can tell the two apart.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    // The 1 overwrites an existing value. Only names in the list below are put back afterwards, so
    // set no others.
    void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

private:
    // Proxy variables are read in lower and upper case, so both spellings are cleared.
    // REQUEST_METHOD is not a proxy setting, but it marks a CGI process, in which HTTP clients
    // commonly ignore HTTP_PROXY.
    static constexpr const char* names[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                            "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                            "no_proxy",    "NO_PROXY",   "REQUEST_METHOD"};
    // The name pointers refer to the string literals in names, which last for the whole program.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Serves one generated file at /f from a local server, with the computer's own proxy settings out
// of the way. Tests build a client from options, fetch through it, then compare the client's
// settings, the server's request log and the ServerInfo record.
class DownloadClient : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = test::start_server();
        ASSERT_TRUE(server_);
        server_->put("/f", harvel::testing::Body::generated(body_seed, body_size));
    }

    // Works on a copy of the client, so a test can fetch several times with the same one.
    Fetched fetch(const PlainClient& client, std::string_view address) {
        Request request = get(address);
        return runtime_.run(fetch_with(client, std::move(request)));
    }
    std::string expected() const {
        return harvel::testing::generated_bytes(body_seed, 0, body_size);
    }
    // Puts any host name in front of the local server's port. The name leads to that server only
    // if it has been pinned.
    std::string named_url(std::string_view host, std::string_view path) const {
        return "http://" + std::string(host) + ":" + std::to_string(server_->port()) +
               std::string(path);
    }
    // Maps the name to loopback within these options, so no DNS server is asked for it.
    void pin(DownloadOptions& options, std::string host) const {
        options.pinned_hosts.emplace_back(std::move(host), std::vector<std::string>{"127.0.0.1"});
    }

    // Declared first, so the variables are cleared before the server and the runtime exist and are
    // put back only after both are gone.
    ProxyEnvironment environment_;
    std::unique_ptr<HttpServer> server_;
    Runtime runtime_;
};

TEST_F(DownloadClient, SettingsFollowTheOptions) {
    struct Case {
        std::uint32_t connections;
        std::size_t idle;
    };
    // The idle pool follows the connection count but stays within 1 and 128: 0 becomes 1, 8 stays
    // 8 and 500 becomes 128.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{8, 8}, Case{128, 128}, Case{500, 128}}) {
        DownloadOptions options = DownloadOptions::defaults();
        options.connections = c.connections;
        // Differs from the read time-out below, so swapping the two would show.
        options.connect_timeout = std::chrono::milliseconds(1'500);
        options.read_timeout = std::chrono::milliseconds(2'500);
        const PlainClient client = built(options, server_->url("/f"));
        EXPECT_EQ(client.settings().idle_connections, c.idle) << c.connections;
        EXPECT_EQ(client.settings().idle_lifetime, std::chrono::seconds(15));
        EXPECT_EQ(client.settings().connect_timeout, std::chrono::milliseconds(1'500));
        EXPECT_EQ(client.settings().read_timeout, std::chrono::milliseconds(2'500));
    }

    DownloadOptions options = DownloadOptions::defaults();
    options.user_agent = "HarvelTest/1.0";
    auto fetched = fetch(built(options, server_->url("/f")), server_->url("/f"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_EQ(server_->requests().back().head.header("User-Agent"), "HarvelTest/1.0");

    // A line break in the agent would start a header of its own. The client must refuse it while
    // being built, before any request goes out.
    options.user_agent = "bad\r\nX-Injected: 1";
    auto refused = standalone_client(options, url_of(server_->url("/f")));
    ASSERT_FALSE(refused.has_value());
    // The failure arrives in two layers: a network error for the download, with the client error
    // that names the build step inside it.
    ASSERT_TRUE(refused.error().is<DownloadError::Network>());
    EXPECT_EQ(refused.error().get<DownloadError::Network>()->error->category,
              ClientError::Category::Build);
}

TEST_F(DownloadClient, ExtraRootsThatAreNoCertificatesAreSkipped) {
    harvel::testing::TempFolder folder;
    folder.write("f.bin", expected());
    auto nginx = NginxServer::start(folder.path());
    ASSERT_TRUE(nginx.has_value()) << nginx.error();
    DownloadOptions options = DownloadOptions::defaults();
    // The first entry is no certificate and the second is nginx's real authority. The fetch works
    // only if the bad entry is passed over and the one after it is still loaded.
    options.extra_roots = {{0x30, 0x03, 0x01, 0x02, 0x03}, (*nginx)->ca_der()};
    const std::string address =
        (*nginx)->https_url("/f.bin", harvel::testing::CertificateFault::None, "127.0.0.1");
    auto fetched = fetch(built(options, address), address);
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_EQ(fetched.head->status, 200);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print 64 KiB of body twice.
    EXPECT_TRUE(fetched.bytes == expected());
}

TEST_F(DownloadClient, AManualProxyCarriesOnlyItsSchemesWithItsLogin) {
    harvel::testing::TempFolder folder;
    folder.write("f.bin", expected());
    auto nginx = NginxServer::start(folder.path());
    ASSERT_TRUE(nginx.has_value()) << nginx.error();
    // microsocks turns away every client without this login.
    auto socks = MicroSocks::start("harvel", "s3cret");
    ASSERT_TRUE(socks.has_value()) << socks.error();
    // The proxy is switched on for http and off for https, and carries the login that microsocks
    // demands.
    DownloadOptions options =
        manual_proxy((*socks)->address("socks5"), true, false, ProxyLogin{"harvel", "s3cret"});
    options.extra_roots = {(*nginx)->ca_der()};

    struct Case {
        std::string address;
        bool proxied;
    };
    // Same options for both: the http address must go through the proxy, the https one straight to
    // nginx.
    const Case cases[] = {
        {server_->url("/f"), true},
        {(*nginx)->https_url("/f.bin", harvel::testing::CertificateFault::None, "127.0.0.1"),
         false},
    };
    for (const Case& c : cases) {
        auto server = std::make_shared<ServerInfo>();
        auto fetched = fetch(built(options, c.address, server), c.address);
        ASSERT_TRUE(fetched.head.has_value())
            << c.address << ": " << describe(fetched.head.error());
        EXPECT_EQ(fetched.proxied, c.proxied) << c.address;
        // The route is recorded in two places, the facts of the connection and the download's
        // server record, and the two must agree.
        EXPECT_EQ(record_proxied(*server), c.proxied) << c.address;
        EXPECT_TRUE(fetched.bytes == expected()) << c.address;
    }
}

TEST_F(DownloadClient, ProxyTextsWithoutSchemeOrPortTakeTheDefaults) {
    struct Case {
        const char* text;
        const char* route;
    };
    // Text without a scheme is taken as http. A missing port becomes 80 for http and 1080 for the
    // SOCKS schemes, and an IPv6 address keeps its brackets.
    const Case cases[] = {
        {"127.0.0.1:3128", "http://127.0.0.1:3128"},
        {"http://proxy.test", "http://proxy.test:80"},
        {"socks5h://127.0.0.1", "socks5h://127.0.0.1:1080"},
        {"socks4://[::1]", "socks4://[::1]:1080"},
    };
    for (const Case& c : cases) {
        const PlainClient client = built(manual_proxy(c.text, true, true), server_->url("/f"));
        // Only the chosen route is read and nothing connects, so these proxies need not exist. The
        // result has two layers: the outer one fails if the route can't be worked out, the inner
        // one is empty for a direct connection.
        const auto route = client.settings().proxy_for(url_of(server_->url("/f")));
        ASSERT_TRUE(route.has_value() && route->has_value()) << c.text;
        EXPECT_EQ((*route)->address, c.route);
    }

    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    // The settings above only show the text being completed; this sends a real download through a
    // proxy given without a scheme.
    const std::string bare = "127.0.0.1:" + std::to_string((*proxy)->port());
    auto fetched =
        fetch(built(manual_proxy(bare, true, true), server_->url("/f")), server_->url("/f"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_TRUE(fetched.proxied);
    // The proxy adds a Via header, so the server's own log proves the request came through it.
    EXPECT_NE(server_->requests().back().head.header("Via").value_or("").find("tinyproxy"),
              std::string_view::npos);

    // An ftp proxy is not supported and is refused when the client is built, not at the first
    // request.
    auto broken =
        standalone_client(manual_proxy("ftp://proxy.test:21", true, true), url_of(server_->url("/f")));
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().is<DownloadError::Network>()) << broken.error().text();
}

TEST_F(DownloadClient, TheSystemChoiceGoesWhereTheSystemsProxySettingsSay) {
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    DownloadOptions options = DownloadOptions::defaults();
    options.proxy.mode = ProxyChoice::System{};

    // The direct pass has to come first, because the variable set in the second pass stays set
    // until the fixture is destroyed. Each pass builds a new client, so the new setting is picked
    // up.
    for (const bool system_proxy : {false, true}) {
        if (system_proxy) environment_.set("http_proxy", (*proxy)->address());
        auto server = std::make_shared<ServerInfo>();
        auto fetched = fetch(built(options, server_->url("/f"), server), server_->url("/f"));
        ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
        EXPECT_EQ(fetched.proxied, system_proxy);
        EXPECT_EQ(record_proxied(*server), system_proxy);
        // Third witness, independent of the client: the request reaches the server with a Via
        // header only when it passed through the proxy.
        EXPECT_EQ(server_->requests().back().head.header("Via").has_value(), system_proxy);
    }
}

TEST_F(DownloadClient, AnAddressOnThisComputerIsNotBoundAndMayNotSendTheDownloadElsewhere) {
    const AdapterBinding lo = loopback_adapter();
    DownloadOptions options = DownloadOptions::defaults();
    options.adapter = lo;
    pin(options, "files.test");

    const PlainClient local = built(options, server_->url("/f"));
    // The options ask for lo, but the address is on this computer, so the client drops the
    // binding.
    EXPECT_EQ(local.settings().adapter, AdapterBinding::none());
    auto fetched = fetch(local, server_->url("/f"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_EQ(fetched.head->status, 200);

    // The target is pinned to loopback and would reach this same server, yet it is given as a
    // name, and a name counts as elsewhere. An unbound client that followed it could leave by any
    // adapter.
    server_->set_route("/go",
                       RouteOptions{.redirect = Redirect{.target = named_url("files.test", "/f")}});
    // Counted beforehand, so that exactly one more request, the one for /go, shows the target was
    // never asked.
    const std::size_t before = server_->requests().size();
    auto sent_away = fetch(built(options, server_->url("/go")), server_->url("/go"));
    ASSERT_FALSE(sent_away.head.has_value());
    ASSERT_TRUE(sent_away.head.error().route.has_value());
    EXPECT_EQ(
        sent_away.head.error().route->text(),
        "a server on this computer sent the download elsewhere, which would not go through lo");
    EXPECT_EQ(server_->requests().size(), before + 1);  // the redirect was not followed

    // A name is no address on this computer: its client is bound.
    const PlainClient named = built(options, named_url("files.test", "/f"));
    EXPECT_EQ(named.settings().adapter, lo);
    fetched = fetch(named, named_url("files.test", "/f"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_TRUE(fetched.bytes == expected());
}

TEST_F(DownloadClient, ABindingMeetsTheProxy) {
    const AdapterBinding lo = loopback_adapter();
    struct Case {
        const char* proxy;
        bool http;
        bool https;
        std::string outcome;  // "bound", "unbound" or the route error
    };
    const Case cases[] = {
        // A proxy on this computer for every scheme is the only first hop.
        {"http://127.0.0.1:3128", true, true, "unbound"},
        {"http://localhost:3128", true, true, "unbound"},
        // For one scheme only, the other still leaves through the adapter.
        {"http://127.0.0.1:3128", true, false, "bound"},
        {"http://127.0.0.1:3128", false, true, "bound"},
        {"http://proxy.test:3128", true, true, "bound"},
        {"http://[2001:db8::1]:3128", true, true,
         "2001:db8::1 can't be reached through lo: it has no address of that kind (IPv4 or IPv6)"},
    };
    for (const Case& c : cases) {
        DownloadOptions options = manual_proxy(c.proxy, c.http, c.https);
        options.adapter = lo;
        // A name is used on purpose: an address on this computer would drop the binding by itself
        // and hide what the proxy does to it. The name isn't pinned, as nothing is sent.
        auto client = standalone_client(options, url_of(named_url("files.test", "/f")));
        std::string outcome;
        if (!client) {
            // The prefix keeps an error of any other kind from matching an expected route text by
            // accident.
            outcome = client.error().is<DownloadError::Route>() ? client.error().text()
                                                                : "other: " + client.error().text();
        } else {
            outcome = client->settings().adapter == lo ? "bound" : "unbound";
        }
        EXPECT_EQ(outcome, c.outcome) << c.proxy << " " << c.http << c.https;
    }

    DownloadOptions missing = DownloadOptions::defaults();
    missing.adapter = AdapterBinding::missing("eth9");
    // The address is on this computer, where a present adapter would simply not be used, but a
    // missing one still refuses the client.
    auto refused = standalone_client(missing, url_of(server_->url("/f")));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "the network adapter eth9 is not connected");
}

TEST_F(DownloadClient, EachEntryFollowsRedirectsAsItSays) {
    server_->set_route("/once", RouteOptions{.redirect = Redirect{.target = "/f"}});
    // 20 redirects are followed and the 21st is an error, so these two routes sit on either side
    // of the limit.
    server_->set_route("/twenty", RouteOptions{.redirect = Redirect{.hops = 20, .target = "/f"}});
    server_->set_route("/too-many", RouteOptions{.redirect = Redirect{.hops = 21, .target = "/f"}});
    DownloadOptions options = DownloadOptions::defaults();

    auto own = standalone_client_no_redirects(options, url_of(server_->url("/once")));
    ASSERT_TRUE(own.has_value());
    auto fetched = fetch(*own, server_->url("/once"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    // This way in hands the redirect itself back to the caller instead of fetching /f.
    EXPECT_EQ(fetched.head->status, 302);

    auto following = standalone_client(options, url_of(server_->url("/twenty")));
    ASSERT_TRUE(following.has_value());
    fetched = fetch(*following, server_->url("/twenty"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_TRUE(fetched.bytes == expected());
    // The same client that has just followed 20 redirects is used again, so the count must belong
    // to a request, not to the client.
    fetched = fetch(*following, server_->url("/too-many"));
    ASSERT_FALSE(fetched.head.has_value());
    EXPECT_EQ(fetched.head.error().category, ClientError::Category::Redirect);

    // Between Drive hosts on one port the answer comes back, unless the
    // download carries a body.
    pin(options, "drive.google.com");
    pin(options, "drive.usercontent.google.com");
    server_->set_route(
        "/drive", RouteOptions{.redirect = Redirect{
                                   .target = named_url("drive.usercontent.google.com", "/f")}});
    const std::string drive = named_url("drive.google.com", "/drive");
    // The options still have no body here, so the 302 comes back unfollowed.
    fetched = fetch(built(options, drive), drive);
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_EQ(fetched.head->status, 302);

    // The body in the options, not the one in the request, is there when the client is built, and
    // it changes how the redirect is treated. The request gets its own copy below.
    options.body = std::vector<std::uint8_t>{'x'};
    // Kept by the test, unlike in built(), so that what the client adds to it can be read
    // afterwards.
    auto get_set = std::make_shared<GetSet>();
    auto posting = build_client(options, url_of(drive), get_set, std::make_shared<ServerInfo>(), true);
    ASSERT_TRUE(posting.has_value());
    Request post = get(drive);
    post.method = "POST";
    post.body = options.body;
    fetched = runtime_.run(fetch_with(*posting, std::move(post)));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    EXPECT_EQ(fetched.head->status, 200);
    // After the redirect, the set holds the address the POST was sent on to.
    EXPECT_TRUE(get_set->contains(url_of(named_url("drive.usercontent.google.com", "/f"))));
}

TEST_F(DownloadClient, NewConnectionsAreTimedInTheServerRecord) {
    auto server = std::make_shared<ServerInfo>();
    auto fetched =
        fetch(built(DownloadOptions::defaults(), server_->url("/f"), server), server_->url("/f"));
    ASSERT_TRUE(fetched.head.has_value()) << describe(fetched.head.error());
    // fetch only returns the head; the test has to note the answer itself before the record gives
    // a snapshot.
    server->note_answer(*fetched.head);
    ASSERT_TRUE(server->snapshot().has_value());
    // A real connection's time varies, so only its presence is checked; the exact values follow
    // from made-up facts below.
    EXPECT_TRUE(server->snapshot()->rtt.has_value());

    using std::chrono::microseconds;
    struct Case {
        ConnectionFacts facts;
        std::optional<std::chrono::nanoseconds> noted;
    };
    // A secure connection counts the time until it was secured, 900 µs here, not the 300 µs of the
    // plain connect nor their sum. Without any time, nothing is noted.
    const Case cases[] = {
        {{.connect_time = microseconds(300)}, microseconds(300)},
        {{.connect_time = microseconds(300), .secure_time = microseconds(900)}, microseconds(900)},
        {{.reused = true, .connect_time = microseconds(300)}, std::nullopt},  // no set-up happened
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that a time from an earlier one can't stand in for a
        // missing one.
        ServerInfo record;
        note_connection(record, c.facts);
        record.note_answer(ResponseHead{.headers = {}, .url = url_of("http://127.0.0.1/"), .remote_ip = "127.0.0.1"});
        EXPECT_EQ(record.snapshot()->rtt, c.noted);
    }
}

}  // namespace
}  // namespace harvel::engine
