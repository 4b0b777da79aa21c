// The request record as every program exchanges it: the strict reader's
// verdicts, the written form of the empty request, a full round trip, and
// which requests wait for the window's reply.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "ipc/envelope.h"

namespace harvel::ipc {
namespace {

// Checks the JSON line that carries a request, in both directions. The reader tests paste member
// text into an envelope with this token and look at the verdict or the values read. The writer
// tests start from an IpcRequest in memory and feed the written line back to the reader, so the
// two sides must agree. The last tests use no JSON and ask the records themselves whether a reply
// is due or a part is usable.
constexpr std::string_view token = "tok";

// An envelope line with `members` after the token.
std::string line_with(std::string_view members) {
    // The members go in as raw text, so a case can hold JSON that no writer would produce. Without
    // members the line is {"token":"tok"}, with no stray comma.
    std::string line = "{\"token\":\"" + std::string(token) + "\"";
    if (!members.empty()) line += "," + std::string(members);
    return line + "}";
}

// The line as the listener reads it; a hello counts as no envelope.
std::optional<Envelope> read_envelope(std::string_view line) {
    auto read = read_client_line(line);
    if (!read || !std::holds_alternative<Envelope>(*read)) return std::nullopt;
    return std::get<Envelope>(std::move(*read));
}

std::string nested(std::string_view key, std::size_t arrays) {
    // For example, the key "k" with 2 arrays gives "k":[[]].
    return "\"" + std::string(key) + "\":" + std::string(arrays, '[') + std::string(arrays, ']');
}

TEST(RequestReader, TellsReadableLinesFromRefusedOnes) {
    struct Case {
        std::string members;
        bool reads;
    };
    // Null is accepted for members that may be absent, such as size and links_part, but not for a
    // flag or a list. A size must be a whole number up to 18446744073709551615, the largest in 64
    // bits, and 1.0 is refused for its form. Unknown keys are skipped, and "URL" is one since case
    // counts, yet their values must still be readable: 1e400 is too large for a double. The names
    // expires and expirationDate mean the same member, so together they count as a key given
    // twice.
    const Case cases[] = {
        {"", true},
        {R"("url":"a","url":"a")", false},  // a key twice, even with equal values
        {R"("URL":"a","referrer":"b")", true},
        {R"("later":null)", false},
        {R"("size":1.0)", false},
        {R"("size":-1)", false},
        {R"("size":18446744073709551616)", false},
        {R"("size":18446744073709551615)", true},
        {R"("size":null)", true},
        {R"("ids":null)", false},
        {R"("ids":[])", true},
        {R"("ids":[3.5])", false},
        {R"("links_part":{"batch":"b","index":4294967296,"count":1})", false},
        {R"("links_part":["b",2,3,4])", false},  // an array record with a surplus element
        {R"("links_part":null)", true},
        {R"("unknown":1e400)", false},
        {R"("unknown":1e300)", true},
        {nested("unknown", 126), true},  // 127 levels with the envelope
        {nested("unknown", 127), false},
        {R"("cookie_jar":[{"expires":1,"expirationDate":2}])", false},
        {R"("cookie_jar":[null])", false},
        {R"("video_pick":[])", true},
        {R"("video_lookup":"page")", false},
        {R"("a b HTTP/1.1":1)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_envelope(line_with(c.members)).has_value(), c.reads) << c.members;
    }
}

TEST(RequestReader, ReadsWhatTheMembersSay) {
    // A record may come as an array, filled by position: ["b",2] sets the batch and the index, and
    // the count keeps its default of 0.
    auto read = read_envelope(line_with(
        R"("url":"","links_part":["b",2],"cookie_jar":[{"name":"n","hostOnly":true,"expirationDate":100}],)"
        R"("video_pick":{"token":"t","choice":18446744073709551615})"));
    ASSERT_TRUE(read);
    const IpcRequest& request = read->request;
    // An empty text is present and must not be confused with an absent url.
    EXPECT_EQ(request.url, std::optional<std::string>(""));
    EXPECT_EQ(request.links_part, (LinksPart{"b", 2, 0}));
    ASSERT_EQ(request.cookie_jar.size(), 1u);
    EXPECT_TRUE(request.cookie_jar[0].host_only);
    // The value sent as expirationDate arrives in expires, and the whole number 100 is accepted
    // for a floating-point member.
    EXPECT_EQ(request.cookie_jar[0].expires, 100.0);
    EXPECT_EQ(request.video_pick->choice, 18446744073709551615u);
}

TEST(EnvelopeReader, NeedsTheTokenOnceAnywhere) {
    // The token may stand after other members, so the reader can't rely on meeting it first.
    EXPECT_EQ(read_envelope(R"({"url":"a","token":"t"})")->token, "t");
    EXPECT_EQ(read_envelope(R"({"url":"a","token":"t","later":true})")->request.later, true);
    EXPECT_FALSE(read_envelope(R"({"url":"a"})"));
    EXPECT_FALSE(read_envelope(R"({"token":"t","token":"t"})"));
    EXPECT_FALSE(read_envelope(R"({"token":5})"));
    // Anything but the one object on the line refuses it, even a second valid object.
    EXPECT_FALSE(read_envelope(R"({"token":"t"} {})"));
}

TEST(RequestWriter, WritesTheEmptyRequestInDeclarationOrder) {
    // Most unset members are still written, as null, false or []. Left out altogether are
    // page_url, origin, cookie_jar, links_part, include_site and client, which appear in a line
    // only when set.
    EXPECT_EQ(*write_envelope(Envelope{"t", {}}),
              R"({"token":"t","url":null,"dir":null,"name":null,"later":false,"silent":false,)"
              R"("start_queue":false,"referer":null,"cookies":null,"user_agent":null,)"
              R"("final_url":null,"size":null,"mime":null,"post":null,"post_type":null,)"
              R"("private":false,"proxy":null,"proxy_pac":null,"proxy_login":false,"query":null,)"
              R"("api":null,"action":null,"ids":[],"category":null,"queue":null,"pair":false,)"
              R"("exit":false,"startup":false,"show":null,"video_page":null,"video_title":null,)"
              R"("video_lookup":null,"video_poll":null,"video_pick":null,"panel_hide_site":null,)"
              R"("panel_show_site":null,"video_direct":false,"show_download":null,"links":[],)"
              R"("exclude_site":null})");
}

// Gives the members that travel in the line values other than their defaults, so one that is lost
// on the way breaks the comparison in the round trip. A new member needs a value here too, or its
// loss would go unnoticed.
IpcRequest every_member_set() {
    IpcRequest r;
    // The quote has to be escaped in JSON and come back as it was.
    r.url = "https://example.test/a b\"c";
    r.dir = "/home/u/Downloads";
    r.name = "f\u00e9.zip";
    r.later = r.silent = r.start_queue = r.private_window = r.proxy_login = true;
    r.referer = "r";
    r.page_url = "p";
    r.origin = "o";
    r.cookies = "a=1; b=2";
    // The first cookie has a fraction in its expiry and the second has no expiry, so both forms
    // make the trip.
    r.cookie_jar = {BrowserCookie{"n", "v", ".d", true, "/", true, 1700000000.25},
                    BrowserCookie{"m", "", "", false, "", false, std::nullopt}};
    r.user_agent = "ua";
    r.final_url = "fu";
    // A double can't hold this number exactly, so it survives only if it is handled as an integer
    // throughout.
    r.size = 18446744073709551615u;
    r.mime = "m";
    r.post = "x=1";
    r.post_type = "pt";
    r.proxy = "px";
    r.proxy_pac = "pac";
    r.query = "list";
    // Differs from the default even though it is false, because an unset api is null.
    r.api = false;
    r.action = "pause";
    r.ids = {0, 7, 18446744073709551615u};
    r.category = "c";
    r.queue = "q";
    r.pair = r.exit = r.startup = r.video_direct = true;
    r.show = "s";
    r.video_page = "vp";
    r.video_title = "vt\n";
    r.video_lookup = VideoLookup{"addr", "title", std::nullopt};
    r.video_poll = "poll";
    r.video_pick = VideoPick{"tk", 3, "store"};
    r.panel_hide_site = "h";
    r.panel_show_site = "sh";
    r.show_download = "sd";
    r.links = {"l1", "l2"};
    r.links_part = LinksPart{"batch-1", 1, 2};
    r.exclude_site = "e";
    r.include_site = "i";
    r.client = "harvel-mcp";
    return r;
}

TEST(RequestWriter, WritesWhatReadsBackEqualButNothingOfTheInProcessMembers) {
    IpcRequest sent = every_member_set();
    // These two members are set on the sent request but not on the expected one. Equality after
    // reading therefore shows that they did not travel.
    sent.from_remote = true;
    sent.torrent_bytes = std::string("d8:announce", 11);
    auto line = write_envelope(Envelope{"t", sent});
    ASSERT_TRUE(line);
    auto read = read_envelope(*line);
    ASSERT_TRUE(read);
    IpcRequest expected = every_member_set();
    EXPECT_EQ(read->request, expected);
    // Writing the request that was read must give the same bytes again.
    EXPECT_EQ(*write_envelope(*read), *line);
}

TEST(RequestWriter, RefusesTextThatIsNotUtf8) {
    IpcRequest request;
    // In UTF-8 this byte opens a two-byte character, and here the second byte is missing.
    request.url = std::string("\xc3");
    EXPECT_FALSE(write_envelope(Envelope{"t", request}));
}

TEST(ReplyTest, AsksForTheWindowsAnswerOnlyWhenAReplyMemberIsSet) {
    // Each check starts from a fresh request, so only the members set in its lambda can decide the
    // answer.
    const auto with = [](auto set) {
        IpcRequest request;
        set(request);
        return request.needs_reply();
    };
    EXPECT_FALSE(with([](IpcRequest&) {}));
    // A url alone would ask for a reply as an add, but exit takes that away, as the is_add checks
    // below show.
    EXPECT_FALSE(with([](IpcRequest& r) { r.pair = false; r.url = "u"; r.exit = true; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.pair = true; }));
    // Being set is what counts, not the value: false asks for a reply here, and so does the empty
    // video_poll below.
    EXPECT_TRUE(with([](IpcRequest& r) { r.api = false; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.query = "list"; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.action = "x"; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.video_poll = ""; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.video_lookup = VideoLookup{}; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.video_pick = VideoPick{}; }));
    // An add waits for the answer even when it is marked for later.
    EXPECT_TRUE(with([](IpcRequest& r) { r.url = "http://example.test/a"; r.later = true; }));
    const auto adds = [](auto set) {
        IpcRequest request;
        request.url = "http://example.test/a";
        set(request);
        return request.is_add();
    };
    EXPECT_TRUE(adds([](IpcRequest&) {}));
    EXPECT_FALSE(adds([](IpcRequest& r) { r.exit = true; }));
    EXPECT_FALSE(adds([](IpcRequest& r) { r.query = "list"; }));
    EXPECT_TRUE(with([](IpcRequest& r) { r.url = "u"; r.client = "harvel-mcp"; }));
}

TEST(LinksPartTest, IsUsableOnlyWithinItsBounds) {
    // A batch name has 1 to 64 letters, digits or hyphens. The index counts from 0 and stays below
    // the count, which is at most 256, so 255 of 256 is the last part possible.
    EXPECT_TRUE((LinksPart{"a-Z9", 0, 1}.usable()));
    EXPECT_TRUE((LinksPart{std::string(64, 'b'), 255, 256}.usable()));
    EXPECT_FALSE((LinksPart{"", 0, 1}.usable()));
    EXPECT_FALSE((LinksPart{std::string(65, 'b'), 0, 1}.usable()));
    EXPECT_FALSE((LinksPart{"a_b", 0, 1}.usable()));
    EXPECT_FALSE((LinksPart{"a", 1, 1}.usable()));
    EXPECT_FALSE((LinksPart{"a", 0, 257}.usable()));
}

}  // namespace
}  // namespace harvel::ipc
