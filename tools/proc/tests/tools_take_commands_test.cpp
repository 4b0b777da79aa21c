// Debian's yt-dlp and gallery-dl run with the commands the builders make,
// against the loopback server: each option the builders add is one the
// installed release takes, gallery-dl goes through the tools' relay, and a
// proxy script chooses the way per address.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "tools/gallery/gallery_agent.h"
#include "tools/proc/page_cookies.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_commands.h"
#include "tools/proc/version_probe.h"
#include "tools/relay/relay_slot.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using engine::AdapterBinding;
using namespace std::chrono_literals;

const fs::path ytdlp = "/usr/bin/yt-dlp";
const fs::path gallery_dl = "/usr/bin/gallery-dl";

const AdapterBinding loopback = AdapterBinding::bound(
    engine::BoundAdapter{.label = "lo", .name = "lo", .index = 1, .ipv4 = asio::ip::make_address_v4("127.0.0.1")});

ToolNetworkSettings direct() {
    return {.binding = AdapterBinding::none(), .proxy = {}, .relay_source = nullptr};
}
ToolNetworkSettings through_relay() {
    return {.binding = loopback,
            .proxy = {},
            .relay_source = [] { return relay::ToolNetwork{.binding = loopback, .dns = {}}; }};
}

class ToolsTakeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = testing::HttpServer::start();
        ASSERT_TRUE(started.has_value());
        server_ = std::move(*started);
        server_->put("/clip.mp4", testing::Body::generated(7, 64 * 1024));
        server_->set_route("/clip.mp4", {.content_type = "video/mp4"});
        server_->put("/photo.jpg", testing::Body::generated(9, 16 * 1024));
        server_->set_route("/photo.jpg", {.content_type = "image/jpeg"});
    }
    void TearDown() override { set_use_system_certificates(false); }

    std::vector<testing::RequestRecord> requests_for(const std::string& target) const {
        std::vector<testing::RequestRecord> found;
        for (const auto& request : server_->requests())
            if (request.head.target == target) found.push_back(request);
        return found;
    }

    testing::TempFolder folder_;
    std::unique_ptr<testing::HttpServer> server_;
};

TEST_F(ToolsTakeCommands, TheInstalledYtDlpTakesEveryBuiltCommand) {
    if (!fs::exists(ytdlp)) GTEST_SKIP() << "yt-dlp is not installed";
    const std::string address = server_->url("/clip.mp4");
    auto page = ytdlp_common_args({.referer = "http://127.0.0.1/page", .user_agent = "Page/1",
                                   .cookie_header = "session=c00kie"},
                                  address, folder_.path());
    ASSERT_TRUE(page) << page.error().text();
    struct Case {
        std::string name;
        ToolNetworkSettings network;
        bool system_certificates;
        std::vector<std::string> second;
    };
    const Case cases[] = {
        {"plain", direct(), false, {}},
        {"through the relay", through_relay(), false, {}},
        {"with the system's certificates", direct(), true, {}},
        {"with the page's options and cookies", direct(), false, page->args},
    };
    const fs::path info = folder_.path() / "clip.info.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_use_system_certificates(c.system_certificates);
        const ToolSettings settings{.network = c.network, .cookie_browser = std::nullopt};
        const std::size_t before = requests_for("/clip.mp4").size();
        auto command = ytdlp_base_args(ytdlp, {"--simulate", "--dump-single-json"}, c.second, address, settings);
        ASSERT_TRUE(command) << command.error().text();
        auto output = run_tool_stdout(std::move(*command), "yt-dlp", 120s);
        ASSERT_TRUE(output) << output.error().text();
        EXPECT_NE(output->find("\"clip\""), std::string::npos) << *output;
        EXPECT_GT(requests_for("/clip.mp4").size(), before) << "it asked the server";
        std::ofstream(info, std::ios::binary | std::ios::trunc) << *output;

        auto again = ytdlp_args_with_info_json(ytdlp, {"--simulate"}, c.second, info, settings);
        ASSERT_TRUE(again) << again.error().text();
        auto replayed = run_tool(std::move(*again), "yt-dlp", 120s);
        EXPECT_TRUE(replayed) << replayed.error().text();
    }
    const auto with_cookie = requests_for("/clip.mp4").back();
    EXPECT_NE(with_cookie.raw_head.find("session=c00kie"), std::string::npos) << with_cookie.raw_head;
    EXPECT_NE(with_cookie.raw_head.find("Page/1"), std::string::npos) << with_cookie.raw_head;
}

TEST_F(ToolsTakeCommands, GalleryDlFetchesThroughTheRelayWithItsAgent) {
    if (!fs::exists(gallery_dl)) GTEST_SKIP() << "gallery-dl is not installed";
    const auto probed = probe_tool_version(Tool::GalleryDl, gallery_dl);
    ASSERT_TRUE(probed) << probed.error().text();
    const Installed& program = *probed;
    const std::string agent = gallery_dl_user_agent("Harvel/0.5.3", "https://example.org/harvel");
    std::vector<std::string> arguments{"--directory", folder_.path().string()};
    const auto agent_args = gallery_dl_agent_args(program.version, agent);
    arguments.insert(arguments.end(), agent_args.begin(), agent_args.end());
    const std::string address = server_->url("/photo.jpg");

    auto command = gallery_dl_base_command(program, arguments, address, through_relay());
    ASSERT_TRUE(command) << command.error().text();
    EXPECT_EQ(std::find(command->arguments.begin(), command->arguments.end(), "--proxy"), command->arguments.end());
    auto output = run_tool(std::move(*command), "gallery-dl", 120s);
    ASSERT_TRUE(output) << output.error().text();

    const auto arrived = requests_for("/photo.jpg");
    ASSERT_FALSE(arrived.empty());
    EXPECT_NE(arrived.back().raw_head.find("User-Agent: " + agent), std::string::npos) << arrived.back().raw_head;
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder_.path())) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1U);
    std::ifstream in(saved.front(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, testing::generated_bytes(9, 0, 16 * 1024));
}

TEST_F(ToolsTakeCommands, AProxyScriptSendsYtDlpItsOwnWayForEachAddress) {
    if (!fs::exists(ytdlp)) GTEST_SKIP() << "yt-dlp is not installed";
    auto proxy = testing::TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    const std::string script = "function FindProxyForURL(url, host) {\n"
                               "  if (host == \"localhost\") return \"DIRECT\";\n"
                               "  return \"PROXY 127.0.0.1:" + std::to_string((*proxy)->port()) + "\"; }";
    const ToolNetworkSettings network{
        .binding = AdapterBinding::none(),
        .proxy = {.mode = engine::ProxyChoice::Script{std::make_shared<const std::string>(script)}, .login = {}},
        .relay_source = nullptr};
    const ToolSettings settings{.network = network, .cookie_browser = std::nullopt};
    const std::string port = std::to_string(server_->port());
    struct Case {
        std::string address;
        bool proxied;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + port + "/clip.mp4?by=proxy", true},
        {"http://localhost:" + port + "/clip.mp4?by=direct", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto command = ytdlp_base_args(ytdlp, {"--simulate"}, {}, c.address, settings);
        ASSERT_TRUE(command) << command.error().text();
        const auto& arguments = command->arguments;
        EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--proxy") != arguments.end(), c.proxied);
        auto output = run_tool(std::move(*command), "yt-dlp", 120s);
        EXPECT_TRUE(output) << output.error().text();
        const std::string query = c.proxied ? "by=proxy" : "by=direct";
        EXPECT_EQ((*proxy)->log().find(query) != std::string::npos, c.proxied) << (*proxy)->log();
    }
    EXPECT_FALSE(requests_for("/clip.mp4?by=direct").empty());
}

}  // namespace
}  // namespace harvel::tools
