// The listener as pages reach it: curl posting forms on loopback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "cnl_rig.h"
#include "engine/whatwg/form_urlencode.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace harvel::cnl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Browsers let a page of another site read the answer when these headers allow it, so refusals are
// expected to carry them too. The last check wants exactly one origin header, as browsers reject
// an answer with two.
void expect_cors(const Reply& reply) {
    EXPECT_EQ(reply.header("access-control-allow-origin"), "*");
    EXPECT_EQ(reply.header("access-control-allow-methods"), "GET, POST, OPTIONS");
    EXPECT_EQ(reply.header("access-control-allow-headers"), "content-type");
    EXPECT_EQ(reply.header("access-control-allow-private-network"), "true");
    EXPECT_EQ(reply.headers.count("access-control-allow-origin"), 1u);
}

// With `distinct` false each line is the same address, ending in 0, so the number of lines and the
// number of different links can be set apart.
std::string lines(std::size_t count, bool distinct) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "https://files.example/" + std::to_string(distinct ? i : 0) + "\r\n";
    return text;
}

TEST(Listener, AnswersOnlyPostsToTheTwoPathsAndEveryAnswerCarriesTheCorsHeaders) {
    Rig rig;
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        int status;
    };
    // Paths match exactly: a trailing slash or capitals give 404. On a known path another method
    // gives 405, OPTIONS included, while OPTIONS elsewhere gives 204. The 9000-byte and multipart
    // bodies must get the same answer as small ones, which shows that path and method are judged
    // whatever the body is.
    const Case cases[] = {
        {{"-X", "OPTIONS"}, "/", 204},
        {{"-X", "OPTIONS"}, "/anything/else", 204},
        {{}, "/flash/add", 405},
        {{"--head"}, "/flash/add", 405},
        {{"-X", "OPTIONS"}, "/flash/addcrypted2", 405},
        {{"-X", "PUT", "--data", "x"}, "/flash/add", 405},
        {{"-X", "DELETE"}, "/flash/addcrypted2", 405},
        {{}, "/flash/add/", 404},
        {{}, "/", 404},
        {{"--data", "urls=https://a.example/"}, "/flash/other", 404},
        {{"--data", "urls=https://a.example/"}, "/FLASH/ADD", 404},
        // Forms the library would refuse or split itself, were it to read them.
        {{"--data", "urls=" + std::string(9000, 'x')}, "/flash/other", 404},
        {{"-X", "PUT", "--data", "urls=" + std::string(9000, 'x')}, "/flash/add", 405},
        {{"-X", "PATCH", "--form-string", "urls=https://a.example/"}, "/flash/add", 405},
        {{"--data", "x", "-H", "Content-Type: multipart/form-data"}, "/flash/other", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + (c.arguments.empty() ? "GET" : c.arguments[0]));
        // Called directly rather than through rig.post, because the method comes from the
        // arguments; with none, curl sends a GET.
        const Reply reply = curl(c.arguments, rig.url(c.path));
        EXPECT_EQ(reply.status, c.status);
        expect_cors(reply);
        // A header that is absent reads as an empty string, so this also checks that Allow is left
        // off the 204 and 404 answers.
        EXPECT_EQ(reply.header("allow"), c.status == 405 ? "POST" : "");
        // With --head curl prints the header lines as its output, so there is no empty body to
        // compare.
        if (c.arguments.empty() || c.arguments[0] != "--head") {
            EXPECT_EQ(reply.body, "");
        }
    }
    EXPECT_THAT(rig.recorder->taken(), IsEmpty());
}

// Whatever type the page declares, the body is read as a form; a
// multipart form is read by its parts' names and contents.
TEST(Listener, HandsTheCleanedLinksOfAPlainPostToTheCallback) {
    const std::string urls = "urls=http://a.example/x\r\nhttp://a.example/x\r\n  https://b.example/y?z=1  ";
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"url-encoded", {"--data-urlencode", urls, "-H", "Content-Type: application/x-www-form-urlencoded"}},
        {"another type", {"--data-urlencode", urls, "-H", "Content-Type: text/weird"}},
        {"multipart", {"--form-string", urls}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so the recorder holds that case's post alone.
        Rig rig;
        const Reply reply = rig.post("/flash/add?ignored=1", c.arguments);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "success\r\n");
        EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
        expect_cors(reply);
        const auto posts = rig.recorder->taken();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_THAT(posts[0].links, ElementsAre("http://a.example/x", "https://b.example/y?z=1"));
        EXPECT_EQ(posts[0].site, "links.example");
        EXPECT_EQ(posts[0].package, "");
        EXPECT_THAT(posts[0].passwords, IsEmpty());
    }
}

// Past the 8 KiB to which the library alone would hold a url-encoded form,
// up to the payload limit; the field after the links arrives too.
TEST(Listener, FormsOverEightKibibytesAreReadWhole) {
    const std::string links = lines(400, true);
    struct Case {
        std::string name;
        std::string flag;
    };
    const Case cases[] = {{"url-encoded", "--data-urlencode"}, {"multipart", "--form-string"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // `package` comes after the links: a form cut short would lose it or some of the 400
        // links.
        const Reply reply = rig.post("/flash/add", {c.flag, "urls=" + links, c.flag, "package=last"});
        EXPECT_EQ(reply.body, "success\r\n") << reply.status;
        const auto posts = rig.recorder->taken();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].links.size(), 400u);
        EXPECT_EQ(posts[0].package, "last");
    }
    // Checks the test's own input: with a shorter list the cases above would pass without crossing
    // 8 KiB.
    ASSERT_GT(engine::form_urlencode(links).size(), 8192u);
}

TEST(Listener, TheLastOfARepeatedFieldWins) {
    Rig rig;
    const Reply reply = rig.post("/flash/add", {"--data-urlencode", "urls=https://first.example/",
                                                "--data-urlencode", "urls=https://second.example/"});
    EXPECT_EQ(reply.body, "success\r\n");
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_THAT(posts[0].links, ElementsAre("https://second.example/"));
}

TEST(Listener, APostHoldsAtMost500DistinctLinks) {
    Rig rig;
    struct Case {
        std::size_t count;
        bool distinct;
        std::string answer;
        std::size_t links;
    };
    // The limit applies after repeats are removed, so 600 equal lines count as one link. One link
    // too many refuses the whole post; it is not cut to the first 500.
    const Case cases[] = {
        {500, true, "success\r\n", 500},
        {501, true, "failed: too many links\r\n", 0},
        {600, false, "success\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The rig is shared by the cases, so the earlier post has to go before the count below.
        // Three posts stay under the limit of ten a minute.
        rig.recorder->posts.clear();
        const Reply reply = rig.post("/flash/add", {"--data-urlencode", "urls=" + lines(c.count, c.distinct)});
        EXPECT_EQ(reply.body, c.answer) << reply.status;
        const auto posts = rig.recorder->taken();
        ASSERT_EQ(posts.size(), c.links > 0 ? 1u : 0u);
        if (c.links > 0) {
            EXPECT_EQ(posts[0].links.size(), c.links);
        }
    }
}

TEST(Listener, PackageAndPasswordsAreTrimmedAndCut) {
    Rig rig;
    // The blank line is dropped and the rest trimmed, which leaves a, b and p1 to p12, 14 in all;
    // the first ten are kept, ending at p8.
    std::string passwords = "a\r\n\r\n b \n";
    for (int i = 1; i <= 12; ++i) passwords += "p" + std::to_string(i) + "\n";
    const std::string long_name(300, 'n');
    const Reply reply = rig.post("/flash/add", {"--data-urlencode", "urls=https://a.example/", "--data-urlencode",
                                                "package= \t" + long_name + " ", "--data-urlencode",
                                                "passwords=" + passwords});
    EXPECT_EQ(reply.body, "success\r\n");
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 1u);
    // Blanks go before the cut. The other way round, the space and tab in front would use up two
    // of the 200 places and leave 198.
    EXPECT_EQ(posts[0].package, std::string(200, 'n'));
    EXPECT_THAT(posts[0].passwords, ElementsAre("a", "b", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"));
}

TEST(Listener, CutsNamesAtCharactersNotBytes) {
    Rig rig;
    std::string name;
    // 250 characters of two bytes each, 500 bytes. The cut at 200 characters leaves 400 bytes; one
    // at 200 bytes would leave 100 characters.
    for (int i = 0; i < 250; ++i) name += "\xC3\xA9";  // é
    const Reply reply = rig.post("/flash/add", {"--data-urlencode", "urls=https://a.example/", "--data-urlencode",
                                                "package=" + name, "--data-urlencode", "passwords=" + name});
    EXPECT_EQ(reply.body, "success\r\n");
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].package, name.substr(0, 400));
    EXPECT_THAT(posts[0].passwords, ElementsAre(name.substr(0, 400)));
}

TEST(Listener, OversizedAndNonUtf8BodiesAreRefusedBeforeThePostHandling) {
    Rig rig;
    const std::string link = "urls=https://a.example/&pad=";
    // One byte above the limit of 262,144 (256 KiB). The link comes first, so a body that was cut
    // instead of refused would still yield a post.
    const Reply large = rig.post_body("/flash/add", link + std::string(262'145 - link.size(), 'x'));
    EXPECT_EQ(large.status, 413);
    expect_cors(large);
    // Sent in chunks, with no length the library could refuse beforehand.
    const Reply chunked = rig.post_body("/flash/add", link + std::string(262'145 - link.size(), 'x'),
                                        {"-H", "Transfer-Encoding: chunked"});
    EXPECT_EQ(chunked.status, 413);
    expect_cors(chunked);
    // The raw byte 0xFF sits in a url-encoded value, in a part's content and in a part's name;
    // each has to be refused.
    for (const auto& arguments : {std::vector<std::string>{"--data-binary", link + "\xFF"},
                                  std::vector<std::string>{"--form-string", link + "\xFF"},
                                  std::vector<std::string>{"--form-string", "urls\xFF=https://a.example/"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        const Reply not_utf8 = rig.post("/flash/add", arguments);
        EXPECT_EQ(not_utf8.status, 400);
        EXPECT_EQ(not_utf8.body, "the body is not UTF-8\r\n");
        expect_cors(not_utf8);
    }
    EXPECT_THAT(rig.recorder->taken(), IsEmpty());
    // Just at the limit, with an escaped 0xFF that decodes to U+FFFD.
    const Reply at_limit = rig.post_body("/flash/add", link + "%FF" + std::string(262'144 - link.size() - 3, 'x'));
    // The check for UTF-8 is on the bytes as sent, and %FF is three ASCII bytes, so the body
    // passes; those three are also subtracted from the padding to land on 262,144.
    EXPECT_EQ(at_limit.body, "success\r\n") << at_limit.status;
}

TEST(Listener, PostsWithoutLinksAreAnsweredAndLocalOnesCounted) {
    Rig rig;
    const LogLines log;
    EXPECT_EQ(rig.post("/flash/add", {"--data", "package=p"}).body, "failed: no links\r\n");
    EXPECT_EQ(rig.post("/flash/add", {"--data-urlencode", "urls=mailto:a@b.example\nfile:///etc/passwd"}).body,
              "failed: no links\r\n");
    EXPECT_EQ(rig.post("/flash/add", {"--data-urlencode", "urls=http://192.168.1.5/x"}).body, "failed: no links\r\n");
    // One line for three posts: links of other schemes are dropped without a log line, and the
    // local one is logged although the answer is the same.
    EXPECT_THAT(log.lines(), ElementsAre("Click'n'Load: 1 link(s) to this computer or its network left out"));
    EXPECT_THAT(rig.recorder->taken(), IsEmpty());
}

TEST(Listener, ACallbackThatRefusesOrFailsAnswersNotTakenAndTheListenerServesOn) {
    Rig rig;
    const std::vector<std::string> form = {"--data-urlencode", "urls=https://a.example/"};
    rig.recorder->answer = false;
    EXPECT_EQ(rig.post("/flash/add", form).body, "failed: not taken\r\n");
    rig.recorder->throws = true;
    EXPECT_EQ(rig.post("/flash/add", form).body, "failed: not taken\r\n");
    rig.recorder->throws = false;
    rig.recorder->answer = true;
    // The exception stays within its own post: the same listener accepts the next one.
    EXPECT_EQ(rig.post("/flash/add", form).body, "success\r\n");
}

TEST(Listener, ElevenPostsOfOneSiteInAMinuteAndTheEleventhIsRefused) {
    // The clock is a plain count in an atomic, because the listener reads it while serving, off
    // the thread that runs curl and moves it on. It is declared before the rig, whose clock refers
    // to it, so it is destroyed after it.
    std::atomic<std::chrono::steady_clock::rep> ticks{std::chrono::steady_clock::now().time_since_epoch().count()};
    Rig rig([&] { return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks.load())); });
    const LogLines log;
    const std::vector<std::string> form = {"--data-urlencode", "urls=https://a.example/"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.post("/flash/add", form).body, "success\r\n") << i;
    const Reply eleventh = rig.post("/flash/add", form);
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(eleventh.body, "failed: too many, try again in a minute\r\n");
    expect_cors(eleventh);
    EXPECT_THAT(log.lines(), ElementsAre("Click'n'Load: a post refused, too many this minute"));
    auto other = form;
    other.insert(other.end(), {"-H", "Origin: https://other.example"});
    const Reply other_site = curl(other, rig.url("/flash/add"));
    EXPECT_EQ(other_site.body, "success\r\n");
    // Exactly 60 seconds after the ten posts they no longer count.
    ticks += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(60)).count();
    EXPECT_EQ(rig.post("/flash/add", form).body, "success\r\n");
    // Ten, one of the other site and one after the minute; the refused post is not among them.
    EXPECT_EQ(rig.recorder->taken().size(), 12u);
}

// A multipart form out of shape is refused before the post handling and
// the connection ends; a post without a body is read as an empty form.
TEST(Listener, MultipartFormsOutOfShapeAreRefusedAndABodilessPostIsAnEmptyForm) {
    Rig rig;
    const std::string disposition = "Content-Disposition: form-data; name=\"urls\"";
    struct Case {
        std::string what;
        std::string type;
        std::string body;
    };
    // Each body has one thing wrong: the type names no boundary, the closing --x-- is missing, or
    // the part has no name.
    const Case cases[] = {
        {"no boundary", "multipart/form-data", "--x\r\n" + disposition + "\r\n\r\nhttps://a.example/\r\n--x--"},
        {"unterminated", "multipart/form-data; boundary=x", "--x\r\n" + disposition + "\r\n\r\nhttps://a.example/"},
        {"a part without a name", "multipart/form-data; boundary=x",
         "--x\r\nContent-Disposition: form-data\r\n\r\nhttps://a.example/\r\n--x--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = rig.post_body("/flash/add", c.body, {"-H", "Content-Type: " + c.type});
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.header("connection"), "close");
        expect_cors(reply);
    }
    // A boundary with a space has to be quoted in the header, and the quotes are not part of it,
    // so the body's lines use it bare.
    const Reply quoted = rig.post_body(
        "/flash/add", "--a b\r\nContent-Disposition: form-data; name=\"urls\"\r\n\r\nhttps://a.example/\r\n--a b--\r\n",
        {"-H", "Content-Type: multipart/form-data; boundary=\"a b\""});
    EXPECT_EQ(quoted.body, "success\r\n") << quoted.status;
    const Reply bodiless = rig.post("/flash/add", {"-X", "POST"});
    EXPECT_EQ(bodiless.body, "failed: no links\r\n") << bodiless.status;
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_THAT(posts[0].links, ElementsAre("https://a.example/"));
}

// -H leaves out the heading line, so any output at all means that a TCP socket is listening on the
// port. The expectation keeps a failed run from passing as a free port.
bool listed_by_ss(std::uint16_t port) {
    const auto run = testing::program_output({"ss", "-ltnH", "sport", "= :" + std::to_string(port)});
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return run && !run->output.empty();
}

TEST(Listener, AnAddressInUseIsReportedAsSuchAndADropFreesThePort) {
    const asio::ip::address loopback = asio::ip::make_address("127.0.0.1");
    Recorder recorder;
    // Port 0 lets the system choose a free one; the listener's address then tells which.
    auto started = start({loopback, 0}, recorder.callback());
    ASSERT_TRUE(started) << started.error().message();
    // In an optional, so that reset() can destroy the listener in the middle of the test.
    std::optional<Listener> first(std::move(*started));
    const std::uint16_t port = first->address().port();
    EXPECT_EQ(first->address().address(), loopback);
    const auto second = start({loopback, port}, recorder.callback());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), std::errc::address_in_use);

    first.reset();
    EXPECT_FALSE(listed_by_ss(port));
    auto again = start({loopback, port}, recorder.callback());
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_TRUE(listed_by_ss(port));
}

TEST(Listener, AnotherProgramsSocketOnTheAddressIsReportedInUse) {
    testing::TempFolder folder;
    std::uint16_t port = 0;
    // The helper stores the port it settled on in `port` and hands it to the lambda for the
    // script. The script loops on accept so that it stays alive and keeps the port, and `holder`
    // has to live until the listener has been tried.
    const auto holder = testing::start_on_free_port("python3", folder.path() / "holder.log", port, [](std::uint16_t p) {
        return std::vector<std::string>{
            "-c", "import socket, time\n"
                  "s = socket.socket()\n"
                  "s.bind(('127.0.0.1', " + std::to_string(p) + "))\n"
                  "s.listen()\n"
                  "while True:\n"
                  "    s.accept()[0].close()\n"};
    });
    ASSERT_TRUE(holder) << holder.error();
    Recorder recorder;
    const auto started = start({asio::ip::make_address("127.0.0.1"), port}, recorder.callback());
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), std::errc::address_in_use);
}

}  // namespace
}  // namespace harvel::cnl::test
