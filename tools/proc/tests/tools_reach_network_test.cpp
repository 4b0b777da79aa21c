// Debian's yt-dlp driven by the built commands through the tools' relay
// and through a proxy that asks for a login, against the loopback server:
// the file arrives whole, and no password stands on any command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/process_list.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_commands.h"
#include "tools/relay/relay_slot.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using engine::AdapterBinding;

const fs::path ytdlp = "/usr/bin/yt-dlp";

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What every process of ours that names `address` on its command line
// shows there and in its environment, read while it waits for an answer.
struct Sightings {
    std::mutex mutex;
    std::vector<std::string> command_lines;
    std::vector<std::string> environments;

    void look(const std::string& address) {
        std::lock_guard lock(mutex);
        for (const testing::SeenProcess& process : testing::processes_now()) {
            if (process.command_line.find(address) == std::string::npos) continue;
            command_lines.push_back(process.command_line);
            environments.push_back(testing::process_file(process.pid, "environ"));
        }
    }
    // Every command line of every process of ours, at the time of asking.
    static bool anywhere(const std::string& secret) {
        return std::ranges::any_of(testing::processes_now(), [&](const testing::SeenProcess& process) {
            return process.command_line.find(secret) != std::string::npos;
        });
    }
};

class ToolsReachTheNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(ytdlp)) GTEST_SKIP() << "yt-dlp is not installed";
        auto started = testing::HttpServer::start();
        ASSERT_TRUE(started.has_value());
        server_ = std::move(*started);
        server_->put("/clip.mp4", testing::Body::generated(7, 200 * 1024));
        server_->set_route("/clip.mp4", {.content_type = "video/mp4"});
        server_->put("/other.mp4", testing::Body::generated(8, 1024));
        server_->set_route("/other.mp4", {.content_type = "video/mp4"});
    }

    // The download's bytes, or the runner's failure text.
    std::string download(const std::string& path, const ToolSettings& settings) {
        const std::string address = server_->url(path);
        auto command = ytdlp_base_args(ytdlp, {"--no-part", "-o", (folder_.path() / "%(id)s.%(ext)s").string()}, {},
                                       address, settings);
        if (!command) return "no command: " + command.error().text();
        auto output = run_tool(std::move(*command), "yt-dlp", std::chrono::seconds(120));
        if (!output) return "failed: " + output.error().text();
        for (const auto& file : fs::directory_iterator(folder_.path())) {
            const std::string bytes = read_all(file.path());
            fs::remove(file.path());
            return bytes;
        }
        return "no file";
    }

    testing::TempFolder folder_;
    std::unique_ptr<testing::HttpServer> server_;
    Sightings sightings_;
};

TEST_F(ToolsReachTheNetwork, ThroughTheRelayAndOnlyWhileItMayGoOut) {
    // The relay asks this at each connection: cut, it lets nothing out.
    static std::atomic<bool> cut{false};
    const AdapterBinding bound = AdapterBinding::bound(
        engine::BoundAdapter{.label = "lo", .name = "lo", .index = 1, .ipv4 = asio::ip::make_address_v4("127.0.0.1")});
    const ToolSettings settings{.network = {.binding = bound,
                                            .proxy = {},
                                            .relay_source =
                                                [bound] {
                                                    return relay::ToolNetwork{
                                                        .binding = cut ? AdapterBinding::missing("gone0") : bound,
                                                        .dns = {}};
                                                }},
                                .cookie_browser = std::nullopt};
    const std::string address = server_->url("/clip.mp4");
    server_->set_request_hook([&](const testing::RequestContext&, testing::RouteOptions&) { sightings_.look(address); });

    EXPECT_EQ(download("/clip.mp4", settings), testing::generated_bytes(7, 0, 200 * 1024));
    {
        std::lock_guard lock(sightings_.mutex);
        ASSERT_FALSE(sightings_.command_lines.empty());
        for (const std::string& line : sightings_.command_lines) EXPECT_EQ(line.find("qrv:"), std::string::npos);
        for (const std::string& environment : sightings_.environments)
            EXPECT_NE(environment.find("HTTPS_PROXY=http://qrv:"), std::string::npos);
    }

    cut = true;
    relay::tool_relay_slot().network_changed();
    EXPECT_TRUE(download("/other.mp4", settings).starts_with("failed: "));
    for (const auto& request : server_->requests()) EXPECT_NE(request.head.target, "/other.mp4");
}

TEST_F(ToolsReachTheNetwork, ThroughAProxyThatAsksForALogin) {
    auto proxy = testing::TinyProxy::start_with_login("tool", "pr0xy-s3cret");
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    const auto manual = [&](std::optional<engine::ProxyLogin> login) {
        return ToolSettings{
            .network = {.binding = AdapterBinding::none(),
                        .proxy = {.mode = engine::ProxyChoice::Manual{.address = (*proxy)->address(), .http = true, .https = true},
                                  .login = std::move(login)},
                        .relay_source = nullptr},
            .cookie_browser = std::nullopt};
    };
    const std::string address = server_->url("/clip.mp4");
    std::atomic<bool> secret_seen{false};
    server_->set_request_hook([&](const testing::RequestContext&, testing::RouteOptions&) {
        sightings_.look(address);
        if (Sightings::anywhere("pr0xy-s3cret")) secret_seen = true;
    });

    EXPECT_TRUE(download("/clip.mp4", manual(std::nullopt)).starts_with("failed: "));
    EXPECT_EQ(download("/clip.mp4", manual(engine::ProxyLogin{"tool", "pr0xy-s3cret"})),
              testing::generated_bytes(7, 0, 200 * 1024));
    EXPECT_FALSE(secret_seen);
    EXPECT_NE((*proxy)->log().find("clip.mp4"), std::string::npos);
    std::lock_guard lock(sightings_.mutex);
    ASSERT_FALSE(sightings_.environments.empty());
    EXPECT_NE(sightings_.environments.back().find("HTTP_PROXY=http://tool:pr0xy-s3cret@127.0.0.1:"), std::string::npos);
}

}  // namespace
}  // namespace harvel::tools
