// The media-server filter against loopback stand-ins: unbound answers the
// test domain, a loopback server stands for the one sibling that answers,
// nothing listens for the other; tinyproxy as the tools' proxy. The filter
// rules that read texts are tables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/http_server.h"
#include "testing/program_output.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "testing/unbound_fixture.h"
#include "tools/servers/media_hosts.h"
#include "tools/servers/server_filter.h"

namespace harvel::tools {
namespace {

// The names follow the media servers' pattern: a prefix, "---" and a server part. A sibling's name
// comes from swapping the server part for another entry of "mn", so r1---sn-bbb with
// mn=sn-bbb,sn-aaa gives r1---sn-aaa. Both names end in the host_suffix that config() passes and
// are records of the unbound started in SetUp.
constexpr const char* answering_host = "r1---sn-aaa.test.example";
constexpr const char* silent_host = "r1---sn-bbb.test.example";

// Runs the text scan alone, without a network. A host is collected when the text holds a failure
// phrase and the name has the media servers' form; either one by itself gives an empty set.
TEST(ServerErrorText, MediaHostsNamedWithAFailurePhrase) {
    struct Case {
        std::string text;
        std::set<std::string> hosts;
    };
    const std::string host = "r4---sn-abc.googlevideo.com";
    std::vector<Case> cases;
    // Each phrase is tried with the host before ":443" and inside an address, so the end of the
    // name has to be found both at a colon and at a slash.
    for (const char* phrase : {"Failed to resolve", "getaddrinfo", "Unable to connect", "timed out",
                               "Connection refused", "Max retries"}) {
        cases.push_back({std::string("ERROR: ") + phrase + " '" + host + ":443'", {host}});
        cases.push_back({std::string("ERROR: ") + phrase + " https://" + host + "/videoplayback?x=1", {host}});
    }
    // A 403 is the answer of a server that was reached. The text holds no failure phrase, so the
    // host stays out although its name fits.
    cases.push_back({"ERROR: HTTP Error 403 from " + host + ":443", {}});
    // One phrase counts for the whole text. Three mentions give two entries, because the first
    // host comes twice and the result is a set.
    cases.push_back({"ERROR: timed out (" + host + ") and r1---sn-b.googlevideo.com/x, again " + host,
                     {host, "r1---sn-b.googlevideo.com"}});
    // Letter case counts, both in the phrase and in the domain.
    cases.push_back({"ERROR: TIMED OUT " + host, {}});
    // The phrase matches here, so the capitals in the domain are the one thing that keeps the host
    // out.
    cases.push_back({"ERROR: timed out r4---sn-abc.GOOGLEVIDEO.com", {}});
    // Hosts without "---" or off the media domain are not media servers.
    cases.push_back({"ERROR: timed out redirector.googlevideo.com r1---x.example.com", {}});
    for (const Case& c : cases) {
        EXPECT_EQ(servers_in_error_text(c.text), c.hosts) << c.text;
    }
}

TEST(ServerFormatLabel, HeightAudioOrIdAlone) {
    struct Case {
        const char* format;
        const char* label;
    };
    // nlohmann/json keeps 720 as an integer and 720.0 as a float, so the second row shows that the
    // type of the height is checked, not its value. "None" fails because vcodec has to be exactly
    // "none". An id that is missing or is a number shows as "?".
    for (const Case& c : std::vector<Case>{
             {R"({"format_id":"137","height":720})", "137 (720p)"},
             {R"({"format_id":"137","height":720.0})", "137"},
             {R"({"format_id":"137","height":720.5})", "137"},
             {R"({"format_id":"137","height":"720"})", "137"},
             {R"({"format_id":"140","vcodec":"none"})", "140 (audio)"},
             {R"({"format_id":"140","vcodec":"None"})", "140"},
             {R"({"height":360})", "? (360p)"},
             {R"({"format_id":18,"vcodec":"none"})", "? (audio)"},
         }) {
        EXPECT_EQ(format_label(nlohmann::json::parse(c.format)), c.label) << c.format;
    }
}

TEST(ServerAlternates, SiblingsFromTheMnList) {
    struct Case {
        const char* address;
        std::vector<std::string> hosts;
    };
    // The list is decoded before it is split: "%20sn-b%20,,sn-c,sn-a" becomes " sn-b ", "", "sn-c"
    // and "sn-a". Blanks are trimmed, the empty entry is skipped and the host's own sn-a is
    // dropped, which leaves sn-b and sn-c in the order of the list. A host without "---" has no
    // server part to swap, so it gets no siblings.
    for (const Case& c : std::vector<Case>{
             {"https://r1---sn-a.googlevideo.com/v?mn=sn-a%2Csn-b", {"r1---sn-b.googlevideo.com"}},
             {"https://r1---sn-a.googlevideo.com/v?mn=%20sn-b%20,,sn-c,sn-a", {"r1---sn-b.googlevideo.com",
                                                                               "r1---sn-c.googlevideo.com"}},
             {"https://r1---sn-a.googlevideo.com/v?mn=sn-a", {}},
             {"https://r1---sn-a.googlevideo.com/v?x=1", {}},
             {"https://redirector.googlevideo.com/v?mn=sn-b", {}},
         }) {
        const auto url = engine::Url::parse(c.address);
        ASSERT_TRUE(url) << c.address;
        EXPECT_EQ(media_server_alternates(url->host(), *url), c.hosts) << c.address;
    }
}

// A video site's answer: two formats on sn-bbb that name sn-aaa as their
// sibling, one on sn-bbb that names only itself, an HLS format, and the
// pair yt-dlp chose.
nlohmann::json site_answer(const std::string& scheme, std::uint16_t port) {
    // `mn` goes into the address as given, so a caller decides whether the comma is
    // percent-encoded. The itag repeats the format's id.
    const auto address = [&](const char* host, const char* itag, const char* mn) {
        return scheme + "://" + host + ":" + std::to_string(port) + "/videoplayback?id=1&itag=" + itag + "&mn=" + mn;
    };
    // "Number" holds a JSON number, not a text, so a format's headers include a value that must
    // not stop the probe. The server's hook asks for the two texts.
    const nlohmann::json headers = {{"User-Agent", "Mozilla/5.0"}, {"X-Format-Check", "yes"}, {"Number", 5}};
    // The comma in "mn" is encoded here and plain in the audio format below; both spellings have
    // to lead to sn-aaa.
    nlohmann::json video = {{"format_id", "137"}, {"ext", "mp4"}, {"height", 720}, {"vcodec", "avc1.4d401f"},
                            {"acodec", "none"}, {"protocol", "https"}, {"url", address(silent_host, "137", "sn-bbb%2Csn-aaa")},
                            {"http_headers", headers}};
    nlohmann::json audio = {{"format_id", "140"}, {"ext", "m4a"}, {"vcodec", "none"}, {"acodec", "mp4a.40.2"},
                            {"protocol", "https"}, {"url", address(silent_host, "140", "sn-bbb,sn-aaa")},
                            {"http_headers", headers}};
    // Its "mn" names just the server it is already on, so there is no sibling to move to and it
    // ends up in left_out as "18 (360p)".
    nlohmann::json lonely = {{"format_id", "18"}, {"ext", "mp4"}, {"height", 360}, {"vcodec", "avc1"},
                             {"acodec", "mp4a.40.2"}, {"protocol", "https"}, {"url", address(silent_host, "18", "sn-bbb")},
                             {"http_headers", headers}};
    // This host has no "---" and so is no media server. Once the filter changes the answer this
    // format goes too, but left_out does not name it; an answer that needs no change keeps it.
    nlohmann::json hls = {{"format_id", "96"}, {"ext", "mp4"}, {"height", 1080}, {"protocol", "m3u8_native"},
                          {"url", scheme + "://manifest.test.example/api/manifest/hls_playlist/index.m3u8"}};
    // "requested_formats" holds copies of the two objects, so rewriting an address under "formats"
    // does not reach them. The tests therefore expect the member to be gone after a change, as it
    // would still point at sn-bbb.
    return {{"id", "abc"},
            {"title", "Talk"},
            {"extractor", "generic"},
            {"extractor_key", "Generic"},
            {"webpage_url", "https://www.example.com/watch?v=abc"},
            {"formats", {video, audio, lonely, hls}},
            {"requested_formats", {video, audio}}};
}

// Holds the two servers a filter run talks to. network() reads the port of dns_ and config() the
// port of server_, so both may be called only once SetUp has filled these pointers. A failed
// ASSERT in SetUp makes gtest skip the test body, which keeps the bodies from using a null
// pointer.
class ServerFilter : public ::testing::Test {
protected:
    void SetUp() override {
        auto dns = testing::UnboundServer::start(
            {.records = {std::string(answering_host) + ". 3600 IN A 127.0.0.2", std::string(silent_host) + ". 3600 IN A 127.0.0.3"}});
        ASSERT_TRUE(dns) << dns.error();
        dns_ = std::move(*dns);
        auto server = testing::HttpServer::start({.address = "127.0.0.2"});
        ASSERT_TRUE(server) << server.error().message();
        server_ = std::move(*server);
        server_->put("/videoplayback", testing::Body::generated(7, 4096));
        // The probe asks for the first KiB with the format's headers.
        server_->set_request_hook([this](const testing::RequestContext& request, testing::RouteOptions& options) {
            // The range is looked for in the address's query, not in a Range header.
            const bool first_kib = request.head.query().find("range=0-1023") != std::string_view::npos;
            const bool headers = request.head.header("X-Format-Check") == "yes" &&
                                 request.head.header("User-Agent") == "Mozilla/5.0";
            options.status = refuse_ ? 403 : (first_kib && headers ? 206 : 400);
        });
    }

    // Sends name look-ups to the test's unbound over loopback. The same DNS choice is put into the
    // proxy script settings, so that part has no other resolver to turn to.
    ToolNetworkSettings network(engine::ProxyChoice proxy = {}) const {
        engine::DnsConfig dns{.mode = engine::DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), dns_->tcp_port()}}},
                              .label = "test (plain DNS)"};
        return {.binding = engine::AdapterBinding::none(), .proxy = std::move(proxy), .relay_source = {},
                .pac = {.dns = dns}};
    }

    ServerFilterConfig config() const {
        return {.host_suffix = ".test.example", .root_address = "http://test.example/", .port = server_->port()};
    }

    // Changes `info` in place. `known` holds the servers yt-dlp has already failed to reach, and
    // the `true` is the switch that SwitchedOffChangesNothing turns off.
    ServerFilterOutcome filter(nlohmann::json& info, const std::set<std::string>& known = {},
                               engine::ProxyChoice proxy = {}) {
        return filter_by_reachable_servers(info, known, true, network(std::move(proxy)), config());
    }

    // Counts by the probe's range in the query, so other requests that reach the server do not
    // disturb the number.
    std::size_t probes() const {
        const auto seen = server_->requests();
        return static_cast<std::size_t>(std::ranges::count_if(seen, [](const testing::RequestRecord& r) {
            return r.head.query().find("range=0-1023") != std::string_view::npos;
        }));
    }

    std::unique_ptr<testing::UnboundServer> dns_;
    std::unique_ptr<testing::HttpServer> server_;
    // Read by the hook at each request, so a test has to set it before it calls filter(). Atomic,
    // so that the hook may run on another thread than the test.
    std::atomic<bool> refuse_{false};
};

std::vector<std::string> format_ids(const nlohmann::json& info) {
    std::vector<std::string> ids;
    for (const auto& format : info["formats"]) ids.push_back(format["format_id"]);
    return ids;
}

// Follows one run through: sn-bbb cannot be connected to, formats 137 and 140 name sn-aaa, both
// probes get 206 and both addresses are rewritten. Format 18 has no sibling and is left out.
TEST_F(ServerFilter, UnreachableServersMoveToTheSiblingThatAnswers) {
    nlohmann::json info = site_answer("http", server_->port());
    const ServerFilterOutcome outcome = filter(info);
    // Two formats moved, yet there is one pair: the list is by server, not by format.
    EXPECT_EQ(outcome.rerouted, (std::vector<std::pair<std::string, std::string>>{{silent_host, answering_host}}));
    EXPECT_EQ(outcome.left_out, (std::vector<std::string>{"18 (360p)"}));
    EXPECT_EQ(format_ids(info), (std::vector<std::string>{"137", "140"}));
    EXPECT_FALSE(info.contains("requested_formats"));
    for (const auto& format : info["formats"]) {
        // The colon after the host shows that the whole name was swapped and the port kept.
        EXPECT_NE(format["url"].get<std::string>().find(std::string("://") + answering_host + ":"), std::string::npos);
    }
    // Each moved format was probed on its own.
    EXPECT_EQ(probes(), 2u);
    // The check asked the tools' DNS choice for the media hosts.
    const auto asked = dns_->queried_names();
    EXPECT_NE(std::ranges::find(asked, std::string(silent_host)), asked.end());

    // yt-dlp loads the rewritten answer and fetches from sn-aaa alone.
    testing::TempFolder folder;
    const auto file = folder.write("info.json", info.dump());
    // "-f all" selects the formats that are left, and --simulate prints their addresses without
    // downloading. A format the filter failed to remove would add a line here.
    const auto printed = testing::program_output({"yt-dlp", "--no-config", "--no-cache-dir", "--load-info-json",
                                                  file.string(), "-f", "all", "--simulate", "-O", "%(url)s"},
                                                 std::chrono::seconds(120));
    ASSERT_TRUE(printed) << printed.error();
    ASSERT_EQ(printed->exit_code, 0) << printed->output;
    std::size_t urls = 0;
    std::istringstream lines(printed->output);
    for (std::string line; std::getline(lines, line);) {
        // The output can hold messages as well; lines that start with "http" are taken as
        // addresses.
        if (!line.starts_with("http")) continue;
        ++urls;
        EXPECT_NE(line.find(answering_host), std::string::npos) << line;
    }
    // Without this count the loop would also pass on an output with no address in it.
    EXPECT_EQ(urls, 2u) << printed->output;
}

// Being reachable is not enough. sn-aaa accepts the connection but answers 403, so the formats
// that could have moved are left out with their labels, in the order of "formats", and the list
// ends up empty.
TEST_F(ServerFilter, ARefusingSiblingLeavesTheFormatsOut) {
    refuse_ = true;
    nlohmann::json info = site_answer("http", server_->port());
    const ServerFilterOutcome outcome = filter(info);
    EXPECT_TRUE(outcome.rerouted.empty());
    EXPECT_EQ(outcome.left_out, (std::vector<std::string>{"137 (720p)", "140 (audio)", "18 (360p)"}));
    EXPECT_TRUE(info["formats"].empty());
    EXPECT_FALSE(info.contains("requested_formats"));
}

TEST_F(ServerFilter, AKnownUnreachableServerIsNeverUsed) {
    nlohmann::json info = site_answer("http", server_->port());
    // Differs from a refusing sibling: there a candidate existed and failed its probe, so the
    // formats were removed. Here no candidate remains, and the answer is kept whole with an empty
    // outcome.
    const nlohmann::json before = info;
    // sn-aaa answers, but yt-dlp already failed to reach it: nothing is left to move to.
    EXPECT_EQ(filter(info, {answering_host}), ServerFilterOutcome{});
    EXPECT_EQ(info, before);
    EXPECT_EQ(probes(), 0u);
}

TEST_F(ServerFilter, NothingToMoveLeavesTheAnswerByteForByte) {
    // Every media server reachable: sn-aaa's formats alone.
    nlohmann::json reachable = site_answer("http", server_->port());
    // The HLS address does not contain sn-bbb's name, so the search can come back empty and the
    // replacement is skipped. "mn" still names sn-bbb, which must not matter while the format's
    // own server answers.
    for (auto& format : reachable["formats"]) {
        std::string url = format["url"];
        if (const auto at = url.find(silent_host); at != std::string::npos) url.replace(at, std::string(silent_host).size(), answering_host);
        format["url"] = url;
    }
    // Its copies still point at sn-bbb and would make the answer one with an unreachable server.
    reachable.erase("requested_formats");
    // No "mn" anywhere: another site, or an answer without the parameter.
    nlohmann::json other = site_answer("http", server_->port());
    for (auto& format : other["formats"]) {
        std::string url = format["url"];
        // For the HLS address find() gives npos, and substr(0, npos) keeps the text whole.
        format["url"] = url.substr(0, url.find("&mn="));
    }
    for (auto& requested : other["requested_formats"]) {
        std::string url = requested["url"];
        requested["url"] = url.substr(0, url.find("&mn="));
    }
    for (nlohmann::json* info : {&reachable, &other}) {
        // Compared as text, because == on JSON values takes 720 and 720.0 as equal and would miss
        // a changed number type.
        const std::string before = info->dump();
        EXPECT_EQ(filter(*info), ServerFilterOutcome{});
        EXPECT_EQ(info->dump(), before);
    }
    EXPECT_EQ(probes(), 0u);
}

TEST_F(ServerFilter, SwitchedOffChangesNothing) {
    nlohmann::json info = site_answer("http", server_->port());
    const std::string before = info.dump();
    // The answer still names the unreachable sn-bbb, so the same call with the switch on would
    // change it.
    EXPECT_EQ(filter_by_reachable_servers(info, {}, false, network(), config()), ServerFilterOutcome{});
    EXPECT_EQ(info.dump(), before);
}

TEST_F(ServerFilter, UnderAProxyTheProbeAloneDecides) {
    auto proxy = testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    // With https the proxy is asked for a CONNECT tunnel, and its log then names the host and port
    // the probe wanted.
    nlohmann::json info = site_answer("https", server_->port());
    engine::ProxyChoice manual{.mode = engine::ProxyChoice::Manual{.address = (*proxy)->address()}, .login = {}};
    // yt-dlp named sn-bbb unreachable; sn-aaa counts as reachable without a
    // connection of the check's own, and its probe goes through the proxy.
    const ServerFilterOutcome outcome = filter(info, {silent_host}, manual);
    const std::string connect = std::string("CONNECT ") + answering_host + ":" + std::to_string(server_->port());
    EXPECT_NE((*proxy)->log().find(connect), std::string::npos) << (*proxy)->log();
    // Behind a proxy the media hosts' names are left to the proxy. A name with "---sn-" among the
    // queries would mean that the check had resolved one itself.
    for (const std::string& name : dns_->queried_names()) {
        EXPECT_EQ(name.find("---sn-"), std::string::npos) << name;
    }
    // tinyproxy cannot resolve the test domain, so no probe answers.
    EXPECT_TRUE(outcome.rerouted.empty());
    EXPECT_FALSE(outcome.left_out.empty());
}

}  // namespace
}  // namespace harvel::tools
