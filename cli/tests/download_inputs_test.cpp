// What the command line turns into download inputs: its options beside the
// defaults, -H headers read or refused, and the adapter --adapter names.

#include "cli/download_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/net_adapter.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

TEST(CliDownloadOptions, DifferFromTheDefaultsOnlyInCountAndFallbackAgent) {
    const engine::DownloadOptions defaults = engine::DownloadOptions::defaults();
    // Two counts, so that a fixed number in place of the argument would fail at least one round.
    for (const std::uint32_t connections : {8u, 16u}) {
        const engine::DownloadOptions options = cli_download_options(connections);
        EXPECT_EQ(options.connections, connections);
        EXPECT_EQ(options.fallback_agent,
                  "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko");
        EXPECT_EQ(options.fallback_agent->size(), 61u);
        // Compared with defaults() and not with literals, so a changed engine default does not
        // break the test. The fields are listed by hand: one added to DownloadOptions is covered
        // only once it is added here.
        EXPECT_EQ(options.user_agent, defaults.user_agent);
        EXPECT_EQ(options.agent_automatic, defaults.agent_automatic);
        EXPECT_EQ(options.dns, defaults.dns);
        EXPECT_EQ(options.adapter, defaults.adapter);
        EXPECT_EQ(options.retries, defaults.retries);
    }
}

TEST(ParseHeaders, ReadsNameAndValueAtTheFirstColon) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Referer: https://a.example:8080/x"}, {{"referer", "https://a.example:8080/x"}}},
        {{"X-Empty:"}, {{"x-empty", ""}}},
        {{"  Cookie  :\t id=1 \u00a0"}, {{"cookie", "id=1"}}},
        {{"Accept: a", "ACCEPT: b"}, {{"accept", "b"}}},
        {{"A: 1", "B: caf\u00e9"}, {{"a", "1"}, {"b", "caf\u00e9"}}},
    };
    for (const Case& c : cases) {
        const auto map = parse_headers(c.texts);
        ASSERT_TRUE(map.has_value()) << map.error();
        // Copied into a vector of pairs so that the number and the order of the entries are
        // compared, not just lookups by name.
        const std::vector<std::pair<std::string, std::string>> got(map->begin(), map->end());
        EXPECT_EQ(got, c.headers);
    }
}

TEST(ParseHeaders, TheFirstBadTextEndsTheCall) {
    struct Case {
        std::vector<std::string> texts;
        std::string message;
    };
    // A good header ahead of the bad one does not save the call. `: value` has its colon, so it
    // passes the first check and fails on the empty name. In the value rows the z ends the \x
    // escape, which would otherwise swallow any hex digits after it. A newline makes the value
    // invalid; it does not begin a second header.
    const Case cases[] = {
        {{"A: 1", "no colon here"}, "header `no colon here` needs `Name: value`"},
        {{": value"}, "invalid HTTP header name"},
        {{"Two words: x"}, "invalid HTTP header name"},
        {{"X(y): x"}, "invalid HTTP header name"},
        {{"X: a\x01z"}, "failed to parse header value"},
        {{"X: a\x7fz"}, "failed to parse header value"},
        {{"X: a\nY: b"}, "failed to parse header value"},
    };
    for (const Case& c : cases) {
        const auto map = parse_headers(c.texts);
        ASSERT_FALSE(map.has_value()) << c.message;
        EXPECT_EQ(map.error(), c.message);
    }
}

TEST(AdapterFromArg, BindsTheNamedAdapterOrNamesTheMissingOne) {
    // No argument and an unknown name give different bindings. The second keeps the name, so the
    // download can fail and say which adapter is absent instead of quietly using another route.
    EXPECT_EQ(adapter_from_arg(std::nullopt), engine::AdapterBinding::none());
    EXPECT_EQ(adapter_from_arg("no-such-nic"), engine::AdapterBinding::missing("no-such-nic"));
    const auto adapters = engine::list_adapters();
    // An adapter without any address is passed over, as there is nothing on it to bind to.
    const auto usable = std::ranges::find_if(adapters, [](const engine::NetAdapter& adapter) {
        return !adapter.ipv4.empty() || !adapter.ipv6.empty();
    });
    if (usable == adapters.end()) return;  // nothing but loopback here
    std::string shouted = usable->name;
    // Upper-cases ASCII letters only, to show that the lookup ignores case.
    std::ranges::transform(shouted, shouted.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    const engine::AdapterBinding bound = adapter_from_arg(shouted);
    // Fatal, since the pointer is dereferenced next. The binding must carry the system's spelling
    // of the name, not the one typed.
    ASSERT_NE(bound.bound_adapter(), nullptr);
    EXPECT_EQ(bound.bound_adapter()->name, usable->name);
}

TEST(TorrentSource, AMagnetLinkTrimmedElseTheFileAsGivenWithinItsCap) {
    // The scheme is recognised in any case, but only the outer white space is removed: the link
    // itself keeps its capitals.
    EXPECT_EQ(torrent_source("  MAGNET:?xt=urn:btih:AB \n"), TorrentSource(TorrentMagnet{"MAGNET:?xt=urn:btih:AB"}));
    testing::TempFolder folder;
    // The cap is 10 * 1,048,576 = 10,485,760 bytes and is inclusive; one byte more is refused
    // below. The content is not a valid torrent and is still accepted, so this step reads the file
    // without parsing it.
    const auto at_cap = folder.write(" spaced.torrent", std::string(10'485'760, 'd'));
    EXPECT_EQ(torrent_source(at_cap.string()), TorrentSource(TorrentBytes{std::string(10'485'760, 'd')}));
    const auto over = folder.write("over.torrent", std::string(10'485'761, 'd'));
    EXPECT_EQ(torrent_source(over.string()), std::unexpected(std::string("larger than a .torrent file can be")));
    EXPECT_EQ(torrent_source((folder.path() / "missing.torrent").string()),
              std::unexpected(std::string("No such file or directory")));
}

TEST(TorrentSource, AWebAddressIsToldToBeSavedFirstOrAddedInTheWindow) {
    // The capital HTTPS row shows that the scheme is matched in any case, and the ftp row that the
    // refusal is not limited to HTTP.
    for (const std::string address : {"http://127.0.0.1:8080/x.torrent", "HTTPS://files.test/a.torrent",
                                      "ftp://files.test/a.torrent"}) {
        const auto source = torrent_source(address);
        ASSERT_FALSE(source) << address;
        // The address is repeated exactly as given inside the suggested command, so it can be
        // pasted unchanged.
        EXPECT_EQ(source.error(),
                  "This command takes a magnet link or a .torrent file, not a web address. Save the file first "
                  "(curl -o file.torrent '" + address + "') and give its path, or add the address in Harvel's "
                  "window (Add Torrent).");
    }
    // A file whose name merely holds "http" is still read as a file.
    testing::TempFolder folder;
    // A minimal bencoded dictionary: `info` holding one entry, `name`, with the value `a`.
    const auto file = folder.write("http-mirror.torrent", "d4:infod4:name1:aee");
    EXPECT_TRUE(torrent_source(file.string()));
}

}  // namespace
}  // namespace harvel::cli
