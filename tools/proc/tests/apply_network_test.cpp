// A tool command under each of the user's network choices: the arguments
// it gains and the environment its child starts with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/proc/apply_network.h"
#include "tools/proc/tool_environment.h"

namespace harvel::tools {
namespace {

using engine::AdapterBinding;
using engine::ProxyChoice;
using Arguments = std::vector<std::string>;

const std::vector<std::string> proxy_variables{"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                                               "http_proxy", "https_proxy", "all_proxy"};

ToolNetworkSettings settings(ProxyChoice proxy, AdapterBinding binding = AdapterBinding::none()) {
    return {.binding = std::move(binding),
            .proxy = std::move(proxy),
            .relay_source = [] { return relay::ToolNetwork{.binding = AdapterBinding::none(), .dns = {}}; },
            .pac = {.adapter = AdapterBinding::missing("none")}};
}

ProxyChoice manual(std::string address, bool http, bool https, std::optional<engine::ProxyLogin> login = {}) {
    return {.mode = ProxyChoice::Manual{.address = std::move(address), .http = http, .https = https},
            .login = std::move(login)};
}

ProxyChoice script(std::string text) {
    return {.mode = ProxyChoice::Script{std::make_shared<const std::string>(std::move(text))}, .login = {}};
}

// The child's variable, as it would start over `inherited`.
std::optional<std::string> child_variable(const ToolCommand& command, const std::string& name,
                                          const std::vector<std::string>& inherited = {}) {
    for (const std::string& variable : child_environment(command, inherited))
        if (variable.starts_with(name + "=")) return variable.substr(name.size() + 1);
    return std::nullopt;
}

// The system's proxy is the environment's: each case sets its own and the
// fixture puts the variables back.
class ApplyNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY", "REQUEST_METHOD"}) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ApplyNetwork, TheProxyPathGivesArgumentsOrNothing) {
    ::setenv("https_proxy", "http://system.test:3128", 1);
    const std::string pac = R"(function FindProxyForURL(url, host) {
        if (host == "direct.test") return "DIRECT";
        if (host == "broken.test") throw "no";
        return "PROXY pac.test:8080"; })";
    struct Case {
        const char* name;
        ProxyChoice proxy;
        std::optional<std::string> target;
        Arguments arguments;
    };
    const std::vector<Case> cases{
        {"none", ProxyChoice{}, "https://a.test/", {}},
        {"system for the target", ProxyChoice{.mode = ProxyChoice::System{}, .login = {}}, "https://a.test/",
         {"--proxy", "http://system.test:3128"}},
        {"system without a target asks for an https address", ProxyChoice{.mode = ProxyChoice::System{}, .login = {}},
         std::nullopt, {"--proxy", "http://system.test:3128"}},
        {"system with nothing for http", ProxyChoice{.mode = ProxyChoice::System{}, .login = {}}, "http://a.test/", {}},
        {"manual for https", manual("http://m.test:8080", false, true), "https://a.test/",
         {"--proxy", "http://m.test:8080"}},
        {"manual http-only, https target", manual("http://m.test:8080", true, false), "https://a.test/", {}},
        {"manual http-only, no target", manual("http://m.test:8080", true, false), std::nullopt, {}},
        {"manual http-only, http target", manual("http://m.test:8080", true, false), "http://a.test/",
         {"--proxy", "http://m.test:8080"}},
        {"an unreadable target counts as none", manual("http://m.test:8080", true, false), "not an address", {}},
        {"script says DIRECT", script(pac), "https://direct.test/", {}},
        {"script names a proxy", script(pac), "https://other.test/", {"--proxy", "http://pac.test:8080"}},
        {"a failing script gives the system's proxy", script(pac), "https://broken.test/",
         {"--proxy", "http://system.test:3128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCommand command;
        const auto arguments = apply_network(command, ToolKind::YtDlp, c.target, settings(c.proxy));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_EQ(*arguments, c.arguments);
        EXPECT_TRUE(command.environment.empty());
        EXPECT_TRUE(command.removed.empty());
    }
}

TEST_F(ApplyNetwork, APasswordGoesToTheEnvironmentOnly) {
    const std::vector<std::string> inherited{"NO_PROXY=a.test", "no_proxy=a.test", "http_proxy=http://old.test:1"};
    {
        ToolCommand command;
        const auto arguments = apply_network(command, ToolKind::YtDlp, "https://a.test/",
                                             settings(manual("http://m.test:8080", true, true,
                                                             engine::ProxyLogin{"us er", "p@ss:w/rd"})));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_TRUE(arguments->empty());
        for (const std::string& name : proxy_variables)
            EXPECT_EQ(child_variable(command, name, inherited), "http://us%20er:p%40ss%3aw%2frd@m.test:8080/") << name;
        EXPECT_EQ(child_variable(command, "NO_PROXY", inherited), std::nullopt);
        EXPECT_EQ(child_variable(command, "no_proxy", inherited), std::nullopt);
    }
    {
        // The environment's own proxy with a login stays off the command line.
        ::setenv("https_proxy", "http://u:secret@system.test:3128", 1);
        ToolCommand command;
        const auto arguments = apply_network(command, ToolKind::GalleryDl, "https://a.test/",
                                             settings(ProxyChoice{.mode = ProxyChoice::System{}, .login = {}}));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_TRUE(arguments->empty());
        EXPECT_EQ(child_variable(command, "all_proxy"), "http://u:secret@system.test:3128");
    }
    {
        // A login for an address that is not one sets nothing.
        ToolCommand command;
        const auto arguments = apply_network(command, ToolKind::YtDlp, "https://a.test/",
                                             settings(manual("m.test 8080", true, true, engine::ProxyLogin{"u", "p"})));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_TRUE(arguments->empty());
        EXPECT_TRUE(command.environment.empty());
    }
}

TEST_F(ApplyNetwork, AMissingAdapterStopsTheToolAndChangesNothing) {
    ToolCommand command;
    const auto arguments =
        apply_network(command, ToolKind::YtDlp, "https://a.test/", settings({}, AdapterBinding::missing("wg0")));
    ASSERT_FALSE(arguments.has_value());
    EXPECT_EQ(arguments.error().text(), "the network adapter wg0 is not connected");
    EXPECT_TRUE(command.environment.empty());
}

TEST_F(ApplyNetwork, ABoundAdapterSendsEveryToolThroughOneRelay) {
    const AdapterBinding bound = AdapterBinding::bound(
        engine::BoundAdapter{.label = "lo", .name = "lo", .index = 1, .ipv4 = asio::ip::make_address_v4("127.0.0.1")});
    auto run = [&](ToolKind kind) {
        ToolCommand command;
        auto arguments = apply_network(command, kind, "https://a.test/", settings({}, bound));
        return std::pair{std::move(command), std::move(arguments)};
    };
    auto first = std::async(std::launch::async, run, ToolKind::YtDlp);
    auto second = std::async(std::launch::async, run, ToolKind::GalleryDl);
    const auto [ytdlp, ytdlp_arguments] = first.get();
    const auto [gallery, gallery_arguments] = second.get();
    ASSERT_TRUE(ytdlp_arguments.has_value()) << ytdlp_arguments.error().text();
    ASSERT_TRUE(gallery_arguments.has_value()) << gallery_arguments.error().text();
    EXPECT_EQ(*ytdlp_arguments, (Arguments{"--downloader", "rtmp:ffmpeg", "--downloader", "ftp:ffmpeg",
                                           "--downloader-args",
                                           "ffmpeg_i:-protocol_whitelist file,crypto,data,http,https,tls,tcp,httpproxy",
                                           "--break-match-filters", "protocol!*=?rtsp & protocol!*=?mms"}));
    EXPECT_TRUE(gallery_arguments->empty());
    const std::vector<std::string> inherited{"NO_PROXY=*", "no_proxy=*"};
    const auto relay = child_variable(ytdlp, "HTTP_PROXY");
    ASSERT_TRUE(relay.has_value());
    EXPECT_TRUE(relay->starts_with("http://qrv:")) << *relay;
    EXPECT_TRUE(relay->find("@127.0.0.1:") != std::string::npos) << *relay;
    for (const ToolCommand* command : {&ytdlp, &gallery}) {
        for (const std::string& name : proxy_variables) EXPECT_EQ(child_variable(*command, name, inherited), relay);
        EXPECT_EQ(child_variable(*command, "NO_PROXY", inherited), std::nullopt);
        EXPECT_EQ(child_variable(*command, "no_proxy", inherited), std::nullopt);
    }
}

}  // namespace
}  // namespace harvel::tools
