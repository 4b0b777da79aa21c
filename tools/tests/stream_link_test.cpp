// A stream's link to yt-dlp under a real engine download from the loopback
// server, and its header rules.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/tests/rig/download.h"
#include "tools/videojob/stream_link.h"

namespace harvel::tools {
namespace {

// Checks how StreamLink gives the engine the address of one yt-dlp format, inside a real download
// and asked directly, and which header pairs are let through to a request. The first ask is
// answered from the stream's own address without a word in the log; a later one calls the
// FormatRefetch and logs a line first. The download test breaks the first address midway, so the
// file can be completed just by that second ask.
TEST(StreamLinkHeaders, InvalidPairsLeftOutAndTheLaterNameWins) {
    // Six pairs leave two. Names are compared without regard to case, so accept replaces Accept
    // and the look-up of ACCEPT gives b. A line break in a value would begin a header of its own,
    // and a name may be neither empty nor contain a space.
    const engine::HeaderMap map = header_map_from_pairs(
        {{"Accept", "a"}, {"accept", "b"}, {"X-Bad", "1\r\nX: 2"}, {"Bad Name", "x"}, {"", "x"}, {"Referer", "r"}});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("ACCEPT"), "b");
    EXPECT_EQ(map.at("Referer"), "r");
}

class StreamLinkRig : public engine::test::DownloadRig {
protected:
    // The X-From header marks where a request's headers came from: yt-dlp for the known address
    // here, again for the one the refetch returns.
    Stream first_stream(bool exact) const {
        return {.size = engine::test::file_size,
                .size_exact = exact,
                .format_id = "137",
                .file = {},
                .address = engine::Url::parse(server->url("/a/file.bin")).value(),
                .headers = {{"X-From", "yt-dlp"}},
                .transport = HttpTransport{}};
    }
};

TEST_F(StreamLinkRig, TheFirstAskIsTheKnownAddressAndLaterOnesAskYtDlp) {
    // The same seed and size under both paths, so the bytes are equal and the part read from /a/
    // can be continued from /b/.
    server->put("/a/file.bin", testing::Body::generated(engine::test::seed, engine::test::file_size));
    server->put("/b/file.bin", testing::Body::generated(engine::test::seed, engine::test::file_size));
    // The first address stops working after 1 MiB: cut, then refused.
    std::atomic<int> asked_a{0};
    server->set_request_hook([&](const testing::RequestContext& request, testing::RouteOptions& options) {
        if (request.head.path() != "/a/file.bin") return;
        // Counts requests and not ranges: the first is cut after 1 MiB, and each later one to this
        // path is refused, wherever it starts.
        if (asked_a++ == 0) {
            options.cut = testing::Cut{.after = 1 << 20, .kind = testing::CutKind::Fin};
        } else {
            options.status = 403;
        }
    });
    std::atomic<int> refetched{0};
    const std::string fresh = server->url("/b/file.bin");
    auto refetch = std::make_shared<const FormatRefetch>([&](const std::string& id) -> std::expected<nlohmann::json, std::string> {
        ++refetched;
        return nlohmann::json{{"format_id", id}, {"url", fresh}, {"http_headers", {{"X-From", "again"}}}};
    });
    auto options = this->options();
    // A second connection would ask /a/ again at once and be refused, before the first had reached
    // its cut.
    options.connections = 1;
    options.link_resolver = std::make_shared<StreamLink>(first_stream(true), refetch);
    // The download is asked for the page; the link says where its stream is.
    const auto handle = start(into_folder(server->url("/watch")), std::move(options));
    const auto result = wait(handle);
    // Gathered before the assertion, so that a failed download prints its whole log.
    std::string said;
    for (const auto& line : engine::test::log_of(handle)) said += line + "\n";
    ASSERT_TRUE(result.has_value()) << result.error().text() << "\n" << said;
    EXPECT_EQ(engine::test::sha256_hex(testing::read_file(result->path)), engine::test::source_sha256());
    const auto lines = engine::test::log_of(handle);
    EXPECT_EQ(std::ranges::count(lines, std::string("Asking yt-dlp for a new address for format 137")), 1);
    // The log line and the callback are counted separately: one new address has to be enough for
    // the rest of the file.
    EXPECT_EQ(refetched, 1);
    bool fresh_headers = false;
    for (const auto& record : server->requests()) {
        // Each request to /b/ sets the flag anew, so the last one decides, and it stays false if
        // there was none. The headers have to change together with the address.
        if (record.head.path() == "/b/file.bin") fresh_headers = record.head.header("X-From") == "again";
    }
    EXPECT_TRUE(fresh_headers);
}

TEST(StreamLinkAnswers, RefusalsAndDescriptions) {
    const Stream stream{.size = 10,
                        .size_exact = false,
                        .format_id = "18",
                        .file = {},
                        .address = engine::Url::parse("https://a.test/v.mp4").value(),
                        .headers = {},
                        .transport = HttpTransport{}};
    struct Case {
        // Three ways for a refetch to give nothing usable: a format with DRM although it has an
        // address, an error with its own text, and an exception. The exception has to be caught by
        // the link and shown as a fixed text, not as its own x.
        FormatRefetch refetch;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {[](const std::string&) -> std::expected<nlohmann::json, std::string> {
                  return nlohmann::json{{"url", "https://a.test/v"}, {"has_drm", true}};
              },
              "yt-dlp gave no address for format 18"},
             {[](const std::string&) -> std::expected<nlohmann::json, std::string> {
                  return std::unexpected(std::string("the page no longer offers format 18"));
              },
              "the page no longer offers format 18"},
             {[](const std::string&) -> std::expected<nlohmann::json, std::string> { throw std::runtime_error("x"); },
              "yt-dlp stopped"},
         }) {
        // A new link for each case, because a link answers just its first ask from the known
        // address.
        StreamLink link(stream, std::make_shared<const FormatRefetch>(c.refetch));
        engine::Runtime runtime(1);
        std::vector<std::string> said;
        const auto sink = [&](std::string line, std::optional<float>) { said.push_back(std::move(line)); };
        const auto first = runtime.block_on(link.ask(stream.address, sink, {}));
        const auto* hint = std::get_if<engine::FirstRequestHint>(&first);
        ASSERT_TRUE(hint);
        // Only an exact size goes to the engine.
        EXPECT_EQ(hint->size, std::nullopt);
        // The known address costs no call to yt-dlp, so nothing is said about one.
        EXPECT_TRUE(said.empty());
        // The same link and the same address, yet now the refetch runs. Its failure comes back as
        // a SiteError value and doesn't leave ask as an exception.
        const auto second = runtime.block_on(link.ask(stream.address, sink, {}));
        const auto* failure = std::get_if<engine::SiteError>(&second);
        ASSERT_TRUE(failure);
        EXPECT_EQ(std::get<engine::SiteError::Service>(failure->reason).fault.text, c.text);
        // The line is there although the ask failed, and just once: it announces the call and not
        // its result.
        EXPECT_EQ(said, std::vector<std::string>{"Asking yt-dlp for a new address for format 18"});
        // The description names the host alone; the path /v.mp4 is left out.
        EXPECT_EQ(link.describe(*hint), "yt-dlp's address for format 18: from a.test");
    }
}

}  // namespace
}  // namespace harvel::tools
