// Reading the command line: commands and their defaults, typed values,
// refusals with usage, help and version, and which need the browser agent.

#include "cli/parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/command_definition.h"
#include "cli/help.h"

namespace harvel::cli {
namespace {

using Args = std::vector<std::string>;

std::expected<Cli, ParseExit> parse(const Args& args) { return parse_cli(args); }

template <typename Command>
Command parsed(const Args& args) {
    auto cli = parse(args);
    EXPECT_TRUE(cli.has_value()) << args.front() << ": " << (cli ? "" : cli.error().output.text);
    if (!cli || !cli->command.is<Command>()) return Command{};
    return std::get<Command>(cli->command.value);
}

std::string refusal(std::string_view message, std::string_view usage) {
    return "error: " + std::string(message) + "\n\nUsage: " + std::string(usage) +
           "\n\nFor more information, try '--help'.\n";
}

TEST(CliParse, CommandsWithOnlyTheirRequiredValuesTakeTheDefaults) {
    const auto get = parsed<CliCommand::Get>({"get", "https://a.example/f.zip"});
    EXPECT_EQ(get.url.text(), "https://a.example/f.zip");
    EXPECT_EQ(get.output, ".");
    EXPECT_EQ(get.connections, 8u);
    EXPECT_TRUE(get.headers.empty());
    EXPECT_FALSE(get.checksum);
    EXPECT_EQ(get.dns, (engine::DnsConfig{engine::DnsConfig::System{}, "", false}));
    EXPECT_FALSE(get.adapter);
    EXPECT_FALSE(get.direct);

    const auto resume = parsed<CliCommand::Resume>({"resume", "f.zip.qrv.json"});
    EXPECT_EQ(resume.state, "f.zip.qrv.json");
    EXPECT_EQ(resume.connections, 8u);
    EXPECT_TRUE(resume.headers.empty());
    EXPECT_FALSE(resume.direct);

    const auto video = parsed<CliCommand::VideoGet>({"video-get", "u"});
    EXPECT_EQ(video.format, "b");
    EXPECT_EQ(video.output, ".");
    EXPECT_EQ(video.subs, "none");
    EXPECT_FALSE(video.auto_subs);
    EXPECT_FALSE(video.embed_subs);
    EXPECT_EQ(video.connections, 8u);
    EXPECT_FALSE(video.adapter);

    const auto playlist = parsed<CliCommand::PlaylistGet>({"playlist-get", "u"});
    EXPECT_EQ(playlist.format, "bv*+ba/b");
    EXPECT_EQ(playlist.output, ".");
    EXPECT_EQ(playlist.connections, 8u);
    EXPECT_EQ(playlist.from, 1u);
    EXPECT_FALSE(playlist.count);

    const auto listing = parsed<CliCommand::PlaylistInfo>({"playlist-info", "u"});
    EXPECT_EQ(listing.from, 1u);
    EXPECT_FALSE(listing.count);

    const auto torrent = parsed<CliCommand::TorrentGet>({"torrent-get", "magnet:?xt=x"});
    EXPECT_EQ(torrent.source, "magnet:?xt=x");
    EXPECT_EQ(torrent.output, ".");
    EXPECT_FALSE(torrent.files);
    EXPECT_FALSE(torrent.seconds);
    EXPECT_FALSE(torrent.use_existing);

    const auto gallery = parsed<CliCommand::GalleryGet>({"gallery-get", "u"});
    EXPECT_EQ(gallery.output, ".");
    EXPECT_FALSE(gallery.limit);
    EXPECT_FALSE(gallery.adapter);
}

TEST(CliParse, EveryCommandWordGivesItsOwnVariant) {
    const std::map<std::string_view, Args> values{
        {"get", {"http://a.example/"}},
        {"gallery-get", {"u"}},
        {"video-info", {"u"}},
        {"video-get", {"u"}},
        {"playlist-info", {"u"}},
        {"playlist-get", {"u"}},
        {"torrent-create", {"p", "-o", "t.torrent"}},
        {"torrent-info", {"s"}},
        {"torrent-get", {"s"}},
        {"pause", {"1"}},
        {"start", {"1"}},
        {"remove", {"1"}},
        {"delete", {"1"}},
        {"extract", {"--password", "1"}},
        {"api", {"on"}},
        {"resume", {"s.qrv.json"}},
    };
    const auto& commands = cli_definition().commands;
    ASSERT_EQ(commands.size(), command_count);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        Args args{std::string(commands[i].name)};
        if (const auto found = values.find(commands[i].name); found != values.end()) {
            args.insert(args.end(), found->second.begin(), found->second.end());
        }
        const auto cli = parse(args);
        ASSERT_TRUE(cli.has_value()) << args.front() << ": " << cli.error().output.text;
        EXPECT_EQ(cli->command.value.index(), i) << args.front();
        EXPECT_EQ(command_name(cli->command), commands[i].name);
    }
}

TEST(CliParse, ValuesTakeTheirTypesAndKeepTheirOrder) {
    const auto get = parsed<CliCommand::Get>(
        {"get", "--direct", "-H", "Referer: https://a.example/", "http://a.example/f", "--header",
         "Cookie: id=1", "-o", "out dir", "-c", "128", "--adapter", "wg0", "--checksum",
         "md5:d41d8cd98f00b204e9800998ecf8427e", "--dns=quad9-tls"});
    EXPECT_EQ(get.headers,
              (std::vector<std::string>{"Referer: https://a.example/", "Cookie: id=1"}));
    EXPECT_EQ(get.output, "out dir");
    EXPECT_EQ(get.connections, 128u);
    EXPECT_EQ(get.adapter, "wg0");
    ASSERT_TRUE(get.checksum);
    EXPECT_EQ(get.checksum->algo, engine::HashAlgo::Md5);
    EXPECT_EQ(get.dns.label, "Quad9 (tls)");
    EXPECT_TRUE(get.direct);

    EXPECT_EQ(parsed<CliCommand::Get>({"get", "http://a.example/", "--dns", ""}).dns.mode.index(),
              0u);
    EXPECT_EQ(parsed<CliCommand::Pause>({"pause", "3", "1", "3"}).ids,
              (std::vector<std::uint64_t>{3, 1, 3}));
    EXPECT_EQ(parsed<CliCommand::TorrentGet>({"torrent-get", "s", "--files", "0,2"}).files,
              (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(
        parsed<CliCommand::TorrentGet>({"torrent-get", "s", "--files", "0", "--files", "2"}).files,
        (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(parsed<CliCommand::VideoGet>({"video-get", "u", "--subs", "en,fr"}).subs, "en,fr");
    EXPECT_EQ(parsed<CliCommand::Api>({"api", "off"}).state, "off");
    EXPECT_EQ(parsed<CliCommand::PlaylistInfo>({"playlist-info", "u", "--from", "0"}).from, 0u);
    EXPECT_EQ(parsed<CliCommand::GalleryGet>({"gallery-get", "u", "--limit", "0"}).limit, 0u);
    EXPECT_EQ(parsed<CliCommand::TorrentGet>({"torrent-get", "s", "--seconds", "0"}).seconds, 0u);
}

TEST(CliParse, JsonCountsBeforeAndAfterTheCommandWord) {
    struct Case {
        Args args;
        bool json;
    };
    const Case cases[] = {
        {{"--json", "status"}, true},
        {{"status", "--json"}, true},
        {{"status"}, false},
        {{"get", "http://a.example/", "--json"}, true},
    };
    for (const Case& c : cases) {
        const auto cli = parse(c.args);
        ASSERT_TRUE(cli.has_value()) << c.args.front();
        EXPECT_EQ(cli->json, c.json) << c.args.front();
    }
}

TEST(CliParse, NumbersAreStrictDecimal) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> connections;  // none: refused
        std::optional<std::uint64_t> whole;
    };
    const std::string largest = std::to_string(std::numeric_limits<std::uint64_t>::max());
    const Case cases[] = {
        {"1", 1, 1},
        {"128", 128, 128},
        {"+8", 8, 8},
        {"010", 10, 10},
        {"0", std::nullopt, 0},
        {"129", std::nullopt, 129},
        {"0x7", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {" 8", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {largest, std::nullopt, std::numeric_limits<std::uint64_t>::max()},
        {largest + "0", std::nullopt, std::nullopt},
        {"18446744073709551616", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto get = parse({"get", "http://a.example/", "-c", c.text});
        EXPECT_EQ(get.has_value(), c.connections.has_value()) << "-c " << c.text;
        if (get && c.connections) {
            EXPECT_EQ(std::get<CliCommand::Get>(get->command.value).connections, *c.connections);
        }
        if (!get) {
            EXPECT_EQ(get.error().code, 2) << c.text;
        }
        const auto listing = parse({"playlist-info", "u", "--count", c.text});
        EXPECT_EQ(listing.has_value(), c.whole.has_value()) << "--count " << c.text;
        if (listing && c.whole) {
            EXPECT_EQ(std::get<CliCommand::PlaylistInfo>(listing->command.value).count, *c.whole);
        }
    }
}

TEST(CliParse, RefusedLinesNameTheProblemAndTheUsage) {
    struct Case {
        Args args;
        std::string message;
        std::string usage;
    };
    const std::string get_usage = "harvel-cli get [OPTIONS] <URL>";
    const std::string top_usage = "harvel-cli [OPTIONS] <COMMAND>";
    const Case cases[] = {
        {{"--json"}, "a subcommand is required but one was not provided", top_usage},
        {{"--json", "nosuch"}, "unrecognized subcommand 'nosuch'", top_usage},
        {{"Status"}, "unrecognized subcommand 'Status'", top_usage},
        {{"statuses"}, "unrecognized subcommand 'statuses'", top_usage},
        {{"get"}, "the following required arguments were not provided:\n  <URL>", get_usage},
        {{"get", "-o", "x"},
         "the following required arguments were not provided:\n  <URL>",
         get_usage},
        {{"resume", "-c", "4"},
         "the following required arguments were not provided:\n  <STATE>",
         "harvel-cli resume [OPTIONS] <STATE>"},
        {{"pause"},
         "the following required arguments were not provided:\n  <IDS>",
         "harvel-cli pause [OPTIONS] <IDS>..."},
        {{"torrent-create", "p"},
         "the following required arguments were not provided:\n  --output <OUTPUT>",
         "harvel-cli torrent-create [OPTIONS] --output <OUTPUT> <PATH>"},
        {{"get", "-V"}, "unexpected argument '-V' found", get_usage},
        {{"get", "http://a.example/", "--version"},
         "unexpected argument '--version' found",
         get_usage},
        {{"status", "--output", "x"},
         "unexpected argument '--output' found",
         "harvel-cli status [OPTIONS]"},
        {{"install-ytdlp", "x"},
         "unexpected argument 'x' found",
         "harvel-cli install-ytdlp [OPTIONS]"},
        {{"gallery-get", "u", "-f", "b"},
         "unexpected argument '-f' found",
         "harvel-cli gallery-get [OPTIONS] <URL>"},
        {{"get", "http://a.example/", "status"}, "unexpected argument 'status' found", get_usage},
        {{"get", "http://a.example/", "-o", "a", "-o", "b"},
         "the argument '--output <OUTPUT>' cannot be used more than once",
         get_usage},
        {{"get", "http://a.example/", "--output"},
         "a value is required for '--output <OUTPUT>' but none was supplied",
         get_usage},
        {{"get", "http://a.example/", "--direct=false"}, "'--direct' takes no value", get_usage},
        {{"get", "http://a.example/", "-c", "0"},
         "invalid value '0' for '--connections <CONNECTIONS>': not a whole number from 1 to 128",
         get_usage},
        {{"get", "a.example/f"},
         "invalid value 'a.example/f' for '<URL>': not an absolute address (one that begins with "
         "http:// or https://)",
         get_usage},
        {{"get", "file:///etc/passwd"},
         "invalid value 'file:///etc/passwd' for '<URL>': only http, https, ftp, ftps and ftpes "
         "addresses can be downloaded (this one is `file:`)",
         get_usage},
        {{"get", "data:text/plain,x"},
         "invalid value 'data:text/plain,x' for '<URL>': only http, https, ftp, ftps and ftpes "
         "addresses can be downloaded (this one is `data:`)",
         get_usage},
        {{"get", "gopher://a.example/f"},
         "invalid value 'gopher://a.example/f' for '<URL>': only http, https, ftp, ftps and ftpes "
         "addresses can be downloaded (this one is `gopher:`)",
         get_usage},
        {{"get", "http://a.example/", "-o", ""},
         "invalid value '' for '--output <OUTPUT>': an empty path names no file or folder",
         get_usage},
        {{"--json", "get", "http://a.example/", "-c", "0"},
         "invalid value '0' for '--connections <CONNECTIONS>': not a whole number from 1 to 128",
         get_usage},
        {{"get", "--json", "a.example/f"},
         "invalid value 'a.example/f' for '<URL>': not an absolute address (one that begins with "
         "http:// or https://)",
         get_usage},
        {{"get", "--json"}, "the following required arguments were not provided:\n  <URL>",
         get_usage},
        {{"get", "http://a.example/", "--checksum", " sha1:00"},
         "invalid value ' sha1:00' for '--checksum <CHECKSUM>': not a checksum (hex MD5, SHA-1, "
         "SHA-256, SHA-512 or CRC32)",
         get_usage},
        {{"get", "http://a.example/", "--dns", "nextdns-plain"},
         "invalid value 'nextdns-plain' for '--dns <DNS>': NextDNS isn't offered as plain",
         get_usage},
        {{"pause", "1", "-1"},
         "invalid value '-1' for '<IDS>': not a whole number",
         "harvel-cli pause [OPTIONS] <IDS>..."},
        {{"api", "ON"},
         "invalid value 'ON' for '<STATE>': the possible values are on and off",
         "harvel-cli api [OPTIONS] <STATE>"},
        {{"torrent-get", "s", "--files", "0,,2"},
         "invalid value '0,,2' for '--files <FILES>': an empty file number between commas",
         "harvel-cli torrent-get [OPTIONS] <SOURCE>"},
        {{"torrent-get", "s", "--files", "0,x"},
         "invalid value '0,x' for '--files <FILES>': `x`: not a whole number",
         "harvel-cli torrent-get [OPTIONS] <SOURCE>"},
        {{"video-info", "\xff"},
         "invalid value '\xEF\xBF\xBD' for '<URL>': not valid UTF-8 text",
         "harvel-cli video-info [OPTIONS] <URL>"},
        {{"help", "nosuch"}, "unrecognized subcommand 'nosuch'", top_usage},
    };
    for (const Case& c : cases) {
        const auto cli = parse(c.args);
        ASSERT_FALSE(cli.has_value()) << c.message;
        EXPECT_EQ(cli.error().code, 2) << c.message;
        EXPECT_EQ(cli.error().output, (ConsoleText{Stream::Err, refusal(c.message, c.usage)}))
            << cli.error().output.text;
        // With --json the refusal is also the error object on standard output.
        std::optional<ConsoleText> object;
        if (std::ranges::find(c.args, "--json") != c.args.end()) {
            object = ConsoleText{Stream::Out, json_line(nlohmann::json{{"error", c.message}})};
        }
        EXPECT_EQ(cli.error().json_error, object) << c.message;
    }
}

TEST(CliParse, GetTakesTheAddressesTheEngineDownloads) {
    for (const std::string url : {"http://a.example/f", "https://a.example/f", "ftp://a.example/f",
                                  "ftps://a.example/f", "ftpes://a.example/f"}) {
        EXPECT_EQ(parsed<CliCommand::Get>({"get", url}).url.text(), url);
    }
}

TEST(CliParse, HelpAndVersionGoToStandardOutput) {
    const CliDefinition& definition = cli_definition();
    const std::string top_short = top_help(definition, HelpForm::Short);
    const std::string top_long = top_help(definition, HelpForm::Long);
    const std::string get_help = command_help(definition, *definition.find_command("get"));
    struct Case {
        Args args;
        std::string text;
    };
    const Case cases[] = {
        {{"-V"}, "qrv-cli 0.5.3\n"},
        {{"--version"}, "qrv-cli 0.5.3\n"},
        {{"--json", "-V"}, "qrv-cli 0.5.3\n"},
        {{"-h"}, top_short},
        {{"--help"}, top_long},
        {{"help"}, top_long},
        {{"get", "-h"}, get_help},
        {{"get", "--help"}, get_help},
        {{"help", "get"}, get_help},
        {{"--json", "get", "-h"}, get_help},
    };
    for (const Case& c : cases) {
        const auto cli = parse(c.args);
        ASSERT_FALSE(cli.has_value()) << c.args.back();
        EXPECT_EQ(cli.error().code, 0) << c.args.back();
        EXPECT_EQ(cli.error().output, (ConsoleText{Stream::Out, c.text})) << c.args.back();
        EXPECT_FALSE(cli.error().json_error) << c.args.back();
    }
    const auto nothing = parse({});
    ASSERT_FALSE(nothing.has_value());
    EXPECT_EQ(nothing.error().code, 2);
    EXPECT_EQ(nothing.error().output, (ConsoleText{Stream::Err, top_short}));
}

TEST(CliHelp, HelpTopicNamesWhereThatCapabilitysGuideIs) {
    const auto guide = parse({"help", "torrents"});
    ASSERT_FALSE(guide.has_value());
    EXPECT_EQ(guide.error().code, 0);
    EXPECT_EQ(guide.error().output.stream, Stream::Out);
    const std::string& text = guide.error().output.text;
    EXPECT_TRUE(text.starts_with("The guide to torrents: ")) << text;
    EXPECT_NE(text.find("torrents."), std::string::npos) << text;
    EXPECT_NE(top_help(cli_definition(), HelpForm::Long)
                  .find(" (and a capability's: `harvel-cli help TOPIC`, TOPIC one of torrents, video, galleries,"),
              std::string::npos);
}

TEST(CliHelp, ShowsTheTableTexts) {
    const CliDefinition& definition = cli_definition();
    const std::string top_short = top_help(definition, HelpForm::Short);
    const std::string top_long = top_help(definition, HelpForm::Long);
    EXPECT_TRUE(
        top_short.starts_with("Harvel command line\n\nUsage: harvel-cli [OPTIONS] <COMMAND>\n"));
    EXPECT_TRUE(
        top_long.starts_with("Harvel command line: downloads, videos, playlists, galleries and torrents "
                             "without the window, and the running app's automation API. Guide: "));
    EXPECT_NE(top_short.find("  -h, --help        Print help (see more with '--help')\n"),
              std::string::npos);
    EXPECT_NE(top_long.find("  -h, --help        Print help (see a summary with '-h')\n"),
              std::string::npos);
    EXPECT_NE(top_short.find("  -V, --version     Print version\n"), std::string::npos);
    EXPECT_NE(top_short.find("      --data <DIR>  The data folder of the running app"), std::string::npos);
    EXPECT_NE(top_short.find("$QRV_DATA_DIR"), std::string::npos);
    EXPECT_NE(top_short.find("  help                Print this message or the help of the given "
                             "subcommand(s)\n"),
              std::string::npos);
    for (const CommandDefinition& command : definition.commands) {
        EXPECT_NE(top_short.find("  " + std::string(command.name) + " "), std::string::npos);
        EXPECT_NE(top_short.find(command.about + "\n"), std::string::npos) << command.name;
        const std::string help = command_help(definition, command);
        EXPECT_TRUE(help.starts_with(command.about + "\n\nUsage: " + usage_line(&command)));
        EXPECT_NE(help.find(definition.json_help), std::string::npos) << command.name;
        EXPECT_NE(help.find("  -h, --help"), std::string::npos) << command.name;
        for (const ArgDefinition& arg : command.args) {
            EXPECT_NE(help.find(arg.help), std::string::npos) << command.name << " " << arg.id;
        }
    }
    const std::string get = command_help(definition, *definition.find_command("get"));
    EXPECT_NE(get.find("  <URL>  The address to download (http or https)\n"), std::string::npos);
    EXPECT_NE(get.find("  -c, --connections <CONNECTIONS>  Maximum connections (1 to 128) "
                       "[default: 8]\n"),
              std::string::npos);
    EXPECT_NE(get.find("  -H, --header <HEADERS>  "), std::string::npos);
    EXPECT_NE(get.find("      --dns <DNS>  "), std::string::npos);
    EXPECT_NE(get.find("No falling back to the system's DNS [default: system]\n"),
              std::string::npos);
    const std::string api = command_help(definition, *definition.find_command("api"));
    EXPECT_NE(api.find("  <STATE>  on or off [possible values: on, off]\n"), std::string::npos);
}

}  // namespace
}  // namespace harvel::cli
