// The declared look-up against Debian's yt-dlp and pages on nginx (page and
// video both on this computer, so allowed), and the private-network rule
// with unbound as the tools' DNS: a public name that resolves to a private
// address is refused before yt-dlp is asked about it.
#include "tools/declared/declared_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/runtime.h"
#include "engine/whatwg/whatwg_url.h"
#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "testing/unbound_fixture.h"
#include "tools/declared/private_hosts.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/release_test_support.h"
#include "tools/tests/small_clip.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Marks the program's own page reads in nginx's log, where yt-dlp's requests for the same page
// appear as well.
constexpr const char* page_read_agent = "HarvelPageRead/1.0";

// Null when the answer holds another kind of result, so the tests assert on the pointer before
// they read through it.
const VideoDetails* declared_video_details(const DeclaredLookup& answer) {
    return std::get_if<VideoDetails>(&answer.lookup.result);
}

// Runs an installed yt-dlp against pages from a local nginx. The clip, the pages and the server
// are made once for the suite and shared, so the access log grows from test to test; the tests
// therefore look up reads by the path of their own page.
class DeclaredLookupYtDlp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media_ = new testing::TempFolder;
        test::make_small_clip(media_->path() / "clip.mp4");
        // A fatal assertion inside a helper returns from that helper alone, so the failure has to
        // be looked for here before set-up goes on.
        if (::testing::Test::HasFatalFailure()) return;
        // Only the open-graph tags name the video; yt-dlp's generic extractor finds it.
        media_->write("og.html",
                      "<html><head><title>Great clip | Local</title>"
                      "<meta property=\"og:title\" content=\"Great clip\">"
                      "<meta property=\"og:video\" content=\"/clip.mp4\">"
                      "<meta property=\"og:video:type\" content=\"video/mp4\">"
                      "</head><body><p>Watch this.</p></body></html>");
        // The page's og:video is the page itself, while its body holds a real clip, so a first
        // answer exists that the declaration must not displace.
        media_->write(
            "self.html",
            "<html><head><title>Self</title><meta property=\"og:video\" content=\"/self.html\">"
            "</head><body><video src=\"clip.mp4\"></video></body></html>");
        // Declares /plain.html, a page without media, as its video. The clip in its own body is
        // what yt-dlp can find.
        media_->write("unsupported.html",
                      "<html><head><title>Page</title><script "
                      "type=\"application/ld+json\">{\"@type\":\"VideoObject\","
                      "\"name\":\"Declared\",\"embedUrl\":\"/plain.html\"}</script></head>"
                      "<body><video src=\"clip.mp4\"></video></body></html>");
        media_->write(
            "plain.html",
            "<html><head><title>Nothing</title></head><body><p>No media.</p></body></html>");
        auto server = testing::NginxServer::start(
            media_->path(), {.access_log = true, .types = {{"html", "text/html"}}});
        ASSERT_TRUE(server) << server.error();
        // The raw pointer takes over ownership and TearDownTestSuite deletes it. If set-up stops
        // earlier it stays null, and deleting null does nothing.
        server_ = server->release();
    }
    static void TearDownTestSuite() {
        // The server goes before the folder it serves from.
        delete server_;
        delete media_;
    }

    // Sends the page read out under the agent that page_reads() looks for; a test that gives no
    // context sends an empty one.
    std::expected<DeclaredLookup, ProcError> look_up(const std::string& page,
                                                     const PageContext& context = {}) {
        auto options = test::one_connection_options();
        options.set_user_agent(page_read_agent);
        const DeclaredFetch fetch{.runtime = runtime_, .options = std::move(options)};
        return lookup_declared_video(ytdlp(), page, context, fetch, test::plain_tool_settings(),
                                     work_.path());
    }

    // The program's own reads of `path` (yt-dlp's carry its own agent).
    static std::vector<testing::AccessEntry> page_reads(const std::string& path) {
        std::vector<testing::AccessEntry> reads;
        for (const auto& entry : server_->access_log()) {
            // The space after the path ends the match: "GET /og.html " doesn't match a request for
            // "/og.html?x=1" or for a longer name.
            if (entry.request.starts_with("GET " + path + " ") &&
                entry.user_agent == page_read_agent) {
                reads.push_back(entry);
            }
        }
        return reads;
    }

    static fs::path ytdlp() { return testing::find_program("yt-dlp").value_or("yt-dlp"); }

    engine::Runtime runtime_{1};
    static testing::TempFolder* media_;
    static testing::NginxServer* server_;
    static inline testing::TempFolder work_;
};

testing::TempFolder* DeclaredLookupYtDlp::media_ = nullptr;
testing::NginxServer* DeclaredLookupYtDlp::server_ = nullptr;

TEST_F(DeclaredLookupYtDlp, AnOpenGraphVideoIsAskedForWithThePagesTitle) {
    const std::string page = server_->http_url("/og.html");
    // The referrer and the cookie are given here so that the log can show they went along with the
    // page read.
    const PageContext context{.cookies = {},
                              .referer = "http://127.0.0.1/from",
                              .origin = std::nullopt,
                              .user_agent = std::nullopt,
                              .cookie_header = "session=abc"};
    const auto answer = look_up(page, context);
    ASSERT_TRUE(answer) << answer.error().text();
    ASSERT_TRUE(answer->declared);
    // The page declares just "/clip.mp4"; the answer holds it resolved against the page's address.
    EXPECT_EQ(answer->declared->url, server_->http_url("/clip.mp4"));
    EXPECT_EQ(answer->declared->page, page);
    // Taken from og:title, since the page's <title> reads "Great clip | Local".
    EXPECT_EQ(answer->declared->title, "Great clip");
    const auto* video = declared_video_details(*answer);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->title, "Great clip");
    EXPECT_TRUE(video->direct);
    // The second answer is the declared file's own.
    EXPECT_NE(answer->lookup.output.find("/clip.mp4"), std::string::npos);
    // One page fetch: the engine reads an HTML answer for a refresh, then
    // asks once more for the answer it hands on.
    const auto reads = page_reads("/og.html");
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_FALSE(reads.empty());
    EXPECT_LE(reads.size(), 2u);
    for (const auto& read : reads) {
        EXPECT_EQ(read.referer, "http://127.0.0.1/from");
        EXPECT_EQ(read.cookie, "session=abc");
    }
}

// The page is asked for as "/self.html#top" and declares "/self.html". The two differ in the
// fragment alone and still count as the same page, so no declared video is reported.
TEST_F(DeclaredLookupYtDlp, APageDeclaringItselfKeepsTheFirstAnswer) {
    const auto answer = look_up(server_->http_url("/self.html#top"));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_FALSE(answer->declared);
    EXPECT_TRUE(declared_video_details(*answer));
    // Proves that the page was read and its declaration weighed, not that the look-up skipped this
    // step.
    EXPECT_FALSE(page_reads("/self.html").empty());
}

// yt-dlp finds the clip in the page but nothing at the declared /plain.html. The failed second
// question must not cost the user the first answer, so `declared` stays empty and the output still
// names the clip.
TEST_F(DeclaredLookupYtDlp, ADeclaredAddressYtDlpRefusesKeepsTheFirstAnswer) {
    const auto answer = look_up(server_->http_url("/unsupported.html"));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_FALSE(answer->declared);
    const auto* video = declared_video_details(*answer);
    ASSERT_TRUE(video);
    EXPECT_NE(answer->lookup.output.find("/clip.mp4"), std::string::npos);
    EXPECT_FALSE(page_reads("/unsupported.html").empty());
}

TEST_F(DeclaredLookupYtDlp, APageWithoutDeclarationKeepsYtDlpsRefusal) {
    const auto answer = look_up(server_->http_url("/plain.html"));
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().text().find("Unsupported URL"), std::string::npos)
        << answer.error().text();
    // The refusal is returned after the page was searched for a declaration, not instead of
    // searching it.
    EXPECT_FALSE(page_reads("/plain.html").empty());
}

// unbound answers for the names; nginx serves the page under a public-looking
// name pinned to this computer; a stand-in yt-dlp refuses the page and
// answers for the declared address, writing down every address it is asked.
class DeclaredPrivateNames : public ::testing::Test {
protected:
    // Runs for each test, so DNS, nginx and the list of asked addresses start fresh. To DNS
    // page.test is a public address; the page fetch reaches nginx through a pinned host instead.
    void SetUp() override {
        auto dns =
            testing::UnboundServer::start({.records = {"intranet.test. 3600 IN A 192.168.7.7",
                                                       "public.test. 3600 IN A 203.0.113.7",
                                                       "page.test. 3600 IN A 203.0.113.8"}});
        ASSERT_TRUE(dns) << dns.error();
        dns_ = std::move(*dns);
        auto server = testing::NginxServer::start(
            folder_.path(), {.access_log = true, .types = {{"html", "text/html"}}});
        ASSERT_TRUE(server) << server.error();
        server_ = std::move(*server);
        asked_ = folder_.path() / "asked";
        // The empty loop `for last` leaves the final argument, the address, in `last`. A version
        // question exits before anything is written down. The page's own address ends in
        // "page.html", so it falls to the last case and is refused.
        stand_in_ = test::script(
            folder_.path() / "bin" / "yt-dlp",
            "[ \"$1\" = --version ] && { echo 2023.03.04; exit 0; }\n"
            "for last; do :; done\n"
            "echo \"$last\" >> '" +
                asked_.string() +
                "'\n"
                "case \"$last\" in\n"
                "  *declared-list) echo '{\"_type\":\"playlist\",\"title\":\"A list\"}' ;;\n"
                "  *declared-gone.mp4) echo 'ERROR: HTTP Error 404: Not Found' >&2; exit 1 ;;\n"
                "  *declared.mp4) echo '{\"title\":\"declared\",\"formats\":[{\"format_id\":\"0\","
                "\"ext\":\"mp4\",\"url\":\"'\"$last\"'\"}]}' ;;\n"
                "  *) echo \"ERROR: Unsupported URL: $last\" >&2; exit 1 ;;\n"
                "esac");
    }

    // Points the tools' name look-ups at unbound's port on this computer. It reads `dns_`, so it
    // can't be called before SetUp has started the server.
    ToolSettings settings() const {
        ToolSettings made = test::plain_tool_settings();
        made.network.pac.dns = engine::DnsConfig{
            .mode =
                engine::DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), dns_->tcp_port()}}},
            .label = "test (plain DNS)"};
        return made;
    }

    // Rewrites page.html on each call, so one test can try several declarations in turn. The list
    // of asked addresses isn't cleared in between.
    std::expected<DeclaredLookup, ProcError> look_up_page_declaring(const std::string& declared) {
        folder_.write("page.html", "<html><head><meta property=\"og:video\" content=\"" + declared +
                                       "\"></head><body></body></html>");
        auto options = test::one_connection_options();
        // Answers page.test with this computer for the page fetch, ahead of the public address
        // that unbound would give.
        options.pinned_hosts = {{"page.test", {"127.0.0.1"}}};
        const DeclaredFetch fetch{.runtime = runtime_, .options = std::move(options)};
        const std::string page =
            "http://page.test:" + std::to_string(server_->http_port()) + "/page.html";
        return lookup_declared_video(stand_in_, page, {}, fetch, settings(), folder_.path());
    }

    std::vector<std::string> asked() const {
        std::vector<std::string> lines;
        // The file appears with the script's first written address; until then the list is empty.
        std::string text = fs::exists(asked_) ? testing::read_file(asked_) : std::string();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            // At a last line without a line break `end` is npos, and substr cuts the oversized
            // length to what is left. "a\nb" gives two lines, and so does "a\nb\n".
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the servers
    // and the runtime that use it.
    testing::TempFolder folder_;
    std::unique_ptr<testing::UnboundServer> dns_;
    std::unique_ptr<testing::NginxServer> server_;
    engine::Runtime runtime_{1};
    fs::path asked_;
    fs::path stand_in_;
};

TEST_F(DeclaredPrivateNames, ANameResolvingToAPrivateAddressCountsAsPrivate) {
    struct Case {
        const char* address;
        bool is_private;
    };
    for (const Case& c : std::vector<Case>{
             {"http://intranet.test/v.mp4", true},
             {"http://public.test/v.mp4", false},
             {"http://nowhere.test/v.mp4", false},
             {"http://192.168.1.5/v.mp4", true},
             {"http://203.0.113.9/v.mp4", false},
         }) {
        const auto url = engine::parse_whatwg_url(c.address);
        ASSERT_TRUE(url);
        EXPECT_EQ(resolves_to_private_host(*url, runtime_, settings().network), c.is_private)
            << c.address;
    }
}

TEST_F(DeclaredPrivateNames, APublicPageCannotSendTheLookUpToAPrivateName) {
    const auto refused = look_up_page_declaring("http://intranet.test/declared.mp4");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text().find("Unsupported URL"), std::string::npos);
    // One address asked means that yt-dlp saw the page and never the private name. The access log
    // below shows that the page was read, so its declaration was there to be refused.
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_TRUE(asked()[0].starts_with("http://page.test:")) << asked()[0];
    EXPECT_FALSE(server_->access_log().empty()) << "the page was read";

    // The same page with a public name is followed, which shows that the address, not the page,
    // caused the refusal above.
    const auto kept = look_up_page_declaring("http://public.test/declared.mp4");
    ASSERT_TRUE(kept) << kept.error().text();
    ASSERT_TRUE(kept->declared);
    EXPECT_EQ(kept->declared->url, "http://public.test/declared.mp4");
    // The list has grown over both look-ups, so the latest address is the last one.
    EXPECT_EQ(asked().back(), "http://public.test/declared.mp4");
}

// The second answer wins only as a video; another failure replaces the first.
TEST_F(DeclaredPrivateNames, APlaylistLeavesTheFirstAnswerAndAnotherFailureReplacesIt) {
    const auto listed = look_up_page_declaring("http://public.test/declared-list");
    ASSERT_FALSE(listed);
    EXPECT_NE(listed.error().text().find("Unsupported URL"), std::string::npos) << listed.error().text();
    EXPECT_EQ(asked().back(), "http://public.test/declared-list");

    const auto gone = look_up_page_declaring("http://public.test/declared-gone.mp4");
    ASSERT_FALSE(gone);
    // The script's "ERROR: HTTP Error 404: Not Found" comes back with "yt-dlp failed: " in place
    // of "ERROR: ", and the page's "Unsupported URL" is gone.
    EXPECT_EQ(gone.error().text(), "yt-dlp failed: HTTP Error 404: Not Found");
}

}  // namespace
}  // namespace harvel::tools
