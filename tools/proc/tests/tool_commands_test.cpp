// The yt-dlp and gallery-dl commands as the builders make them, and the
// gallery-dl version gates that shape them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/gallery/gallery_agent.h"
#include "tools/gallery/gallery_versions.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {
namespace {

using engine::AdapterBinding;
using Arguments = std::vector<std::string>;

// No program there: no JavaScript runtime is offered for it.
const std::filesystem::path ytdlp = "/nonexistent/yt-dlp";

ToolSettings plain_settings(std::optional<std::string> browser = std::nullopt,
                            AdapterBinding binding = AdapterBinding::none()) {
    return {.network = {.binding = std::move(binding),
                        .proxy = {},
                        .relay_source = [] { return relay::ToolNetwork{.binding = AdapterBinding::none(), .dns = {}}; }},
            .cookie_browser = std::move(browser)};
}

Arguments after_program(const ToolCommand& command) { return {command.arguments.begin() + 1, command.arguments.end()}; }

TEST(ToolCommands, YtDlpCommandsCarryTheFixedOptionsInOrder) {
    struct Case {
        const char* name;
        Arguments first;
        Arguments second;
        std::optional<std::string> browser;
        const char* target;
        Arguments expected;
    };
    const std::vector<Case> cases{
        {"bare", {}, {}, std::nullopt, "https://a.test/v",
         {"--ignore-config", "--no-exec", "--no-update", "--encoding", "utf-8", "--", "https://a.test/v"}},
        {"an address like an option", {"-f", "best"}, {"--referer", "r"}, std::nullopt, "-x",
         {"-f", "best", "--referer", "r", "--ignore-config", "--no-exec", "--no-update", "--encoding", "utf-8", "--",
          "-x"}},
        {"a stored browser drops --no-warnings", {"--no-warnings", "-f", "b"}, {"--no-warnings"}, "firefox:work",
         "https://a.test/v",
         {"-f", "b", "--cookies-from-browser", "firefox:work", "--ignore-config", "--no-exec", "--no-update",
          "--encoding", "utf-8", "--", "https://a.test/v"}},
        {"the run's own cookies win", {"--no-warnings"}, {"--cookies", "/t/c.txt"}, "chrome", "https://a.test/v",
         {"--no-warnings", "--cookies", "/t/c.txt", "--ignore-config", "--no-exec", "--no-update", "--encoding",
          "utf-8", "--", "https://a.test/v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto command = ytdlp_base_args(ytdlp, c.first, c.second, c.target, plain_settings(c.browser));
        ASSERT_TRUE(command.has_value()) << command.error().text();
        EXPECT_EQ(command->arguments.front(), ytdlp.native());
        EXPECT_EQ(after_program(*command), c.expected);
        EXPECT_TRUE(command->sets("PYTHONIOENCODING"));
    }
}

TEST(ToolCommands, TheCertificateSwitchAndTheRelayTakeTheirPlaces) {
    set_use_system_certificates(true);
    const auto switched = ytdlp_base_args(ytdlp, {}, {}, "https://a.test/v", plain_settings());
    set_use_system_certificates(false);
    ASSERT_TRUE(switched.has_value());
    EXPECT_EQ(after_program(*switched), (Arguments{"--ignore-config", "--no-exec", "--no-update", "--compat-options",
                                                   "no-certifi", "--encoding", "utf-8", "--", "https://a.test/v"}));

    const AdapterBinding bound = AdapterBinding::bound(
        engine::BoundAdapter{.label = "lo", .name = "lo", .index = 1, .ipv4 = asio::ip::make_address_v4("127.0.0.1")});
    const auto relayed = ytdlp_args_with_info_json(ytdlp, {}, {}, "/t/info.json", plain_settings(std::nullopt, bound));
    ASSERT_TRUE(relayed.has_value()) << relayed.error().text();
    const Arguments arguments = after_program(*relayed);
    ASSERT_EQ(arguments.size(), 15U);
    EXPECT_EQ(arguments[4], "utf-8");
    EXPECT_EQ(arguments[5], "--downloader");
    EXPECT_EQ((Arguments{arguments.end() - 2, arguments.end()}), (Arguments{"--load-info-json", "/t/info.json"}));
    for (const std::string& argument : arguments) EXPECT_EQ(argument.find("qrv"), std::string::npos) << argument;
    EXPECT_TRUE(relayed->sets("HTTPS_PROXY"));
}

TEST(ToolCommands, GalleryDlCommandsFollowTheirVersion) {
    struct Case {
        const char* version;
        Arguments expected;
    };
    const std::vector<Case> cases{
        {"1.27.1", {"--range", "1", "--ignore-config", "--no-input", "--", "https://a.test/g"}},
        {"1.26.9", {"--range", "1", "--ignore-config", "--", "https://a.test/g"}},
        {"system", {"--range", "1", "--ignore-config", "--", "https://a.test/g"}},
    };
    for (const Case& c : cases) {
        const auto command = gallery_dl_base_command({.version = c.version, .exe = "/g/gallery-dl"}, {"--range", "1"},
                                                     "https://a.test/g", plain_settings().network);
        ASSERT_TRUE(command.has_value()) << c.version;
        EXPECT_EQ(after_program(*command), c.expected) << c.version;
    }
}

TEST(ToolCommands, ALineBreakOrAGoneAdapterBuildsNoCommand) {
    struct Case {
        const char* name;
        Arguments arguments;
        const char* target;
        AdapterBinding binding;
        const char* error;
    };
    const std::vector<Case> cases{
        {"target", {}, "https://a.test/\nx", AdapterBinding::none(), "an argument contains a line break or NUL"},
        {"argument", {"a\rb"}, "https://a.test/", AdapterBinding::none(), "an argument contains a line break or NUL"},
        {"adapter", {}, "https://a.test/", AdapterBinding::missing("wg0"), "the network adapter wg0 is not connected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolSettings settings = plain_settings(std::nullopt, c.binding);
        const auto ytdlp_command = ytdlp_base_args(ytdlp, c.arguments, {}, c.target, settings);
        ASSERT_FALSE(ytdlp_command.has_value());
        EXPECT_EQ(ytdlp_command.error().text(), c.error);
        const auto gallery_command =
            gallery_dl_base_command({.version = "1.27.1", .exe = "/g/gallery-dl"}, c.arguments, c.target, settings.network);
        ASSERT_FALSE(gallery_command.has_value());
        EXPECT_EQ(gallery_command.error().text(), c.error);
    }
}

TEST(GalleryVersions, VersionTextsAndGates) {
    EXPECT_EQ(parse_gallery_dl_version(" v1.26.9"), (GalleryVersion{1, 26, 9}));
    EXPECT_EQ(parse_gallery_dl_version("1.26.9-dev"), (GalleryVersion{1, 26, 9}));
    EXPECT_EQ(parse_gallery_dl_version("1.26"), (GalleryVersion{1, 26, 0}));
    EXPECT_EQ(parse_gallery_dl_version("1"), std::nullopt);
    EXPECT_EQ(parse_gallery_dl_version("release"), std::nullopt);
    EXPECT_EQ(parse_gallery_dl_version("1.99999999999"), std::nullopt);

    EXPECT_TRUE(gallery_dl_below_floor("1.19.9"));
    EXPECT_FALSE(gallery_dl_below_floor("1.20.0"));
    EXPECT_FALSE(gallery_dl_below_floor("1.25.3"));
    EXPECT_FALSE(gallery_dl_below_floor("system"));
    EXPECT_FALSE(gallery_dl_below_floor("nightly")) << "a development build's name is not refused";

    EXPECT_EQ(gallery_dl_features("1.26.0"), (GalleryFeatures{.no_input = false, .user_agent_option = true, .listing = false}));
    EXPECT_EQ(gallery_dl_features("1.32.0"), (GalleryFeatures{true, true, true}));
    EXPECT_EQ(gallery_dl_features("nightly"), (GalleryFeatures{true, true, true}));
    EXPECT_EQ(gallery_dl_features("system"), (GalleryFeatures{}));
}

TEST(GalleryVersions, TheAgentIsAnOptionFromItsReleaseOnElseAConfigurationValue) {
    const std::string agent = gallery_dl_user_agent("Harvel/0.5.3", "https://example.org/harvel");
    EXPECT_EQ(agent, "Harvel/0.5.3 (+https://example.org/harvel) gallery-dl");
    const std::pair<std::string, Arguments> cases[] = {
        {"1.24.0", {"--user-agent", agent}},
        {"v1.26.9", {"--user-agent", agent}},
        {"1.23.9", {"-o", "user-agent=" + agent}},
        {"system", {"-o", "user-agent=" + agent}},
    };
    for (const auto& [version, arguments] : cases) EXPECT_EQ(gallery_dl_agent_args(version, agent), arguments) << version;
}

}  // namespace
}  // namespace harvel::tools
