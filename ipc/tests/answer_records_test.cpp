// The answers as the four readers see them: keys in order, null against
// left out, the text escapes, a tolerant but strict-on-repeats reader, and
// the texts that quote a request's own words.

#include <gtest/gtest.h>

#include "ipc/answers/answer_fields.h"

namespace harvel::ipc {
namespace {

// A failed write is reported here but does not stop the test: the empty text it leaves then fails
// the caller's comparison as well, which names the case.
template <class Answer>
std::string written(const Answer& answer) {
    auto text = write_answer(answer);
    EXPECT_TRUE(text) << text.error();
    return text.value_or("");
}

TEST(AnswerRecords, MembersStandInOrderWithNullsAndLeftOuts) {
    ListAnswer list;
    // The values go in by position. The two empty ones in the middle, the size and the added time,
    // must come out as null, while the last member, empty in both downloads, must not appear in
    // the text at all.
    list.downloads.push_back({7, "a.zip", "http://h/a.zip", "/d/a.zip", "Error", std::nullopt, 5, 0,
                              std::nullopt, "General", "gone", std::nullopt});
    list.downloads.push_back({8, "b", "u", "p", "Stopped", 10, 0, 0, "Dec 01 10:00:00 2026", "Music", "stale", std::nullopt});
    // Takes back the "stale" set just above: an error that was reset must be left out of the text,
    // not written as null or with its old value.
    list.downloads.back().error.reset();
    list.queues.push_back({"Main download queue", true, {}});
    list.categories.push_back({"General", "General"});
    VideoChoice sized{"720p", "mp4", 300, false, 720, 30, 1200, true, "avc1", "SDR", true};
    VideoLookupAnswer ready = VideoLookupAnswer::with_state("ready");
    ready.token = "t";
    // Apart from the label, the extension and the audio mark, this choice keeps its defaults. The
    // expected text shows what becomes of them: the size stands as null, while height, codec,
    // approx and the rest are left out. `sized` fills them all in, to pin their order.
    VideoChoice audio;
    audio.label = "Audio";
    audio.ext = "m4a";
    audio.audio = true;
    ready.choices = {audio, sized};
    ready.notice = VideoNotice{"advice", "words", "https://x/"};
    const struct {
        std::string name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"list", written(list),
         R"({"downloads":[{"id":7,"file":"a.zip","url":"http://h/a.zip","path":"/d/a.zip","status":"Error",)"
         R"("size":null,"downloaded":5,"speed":0,"added":null,"category":"General","error":"gone"},)"
         R"({"id":8,"file":"b","url":"u","path":"p","status":"Stopped","size":10,"downloaded":0,"speed":0,)"
         R"("added":"Dec 01 10:00:00 2026","category":"Music"}],"speed":0,)"
         R"("queues":[{"name":"Main download queue","running":true,"ids":[]}],)"
         R"("categories":[{"key":"General","name":"General"}],"free":null})"},
        {"act", written(ActAnswer{{7}, {{9, "no such download"}}}),
         R"({"done":[7],"skipped":[{"id":9,"why":"no such download"}]})"},
        {"empty act", written(ActAnswer{}), R"({"done":[],"skipped":[]})"},
        {"error", written(error_answer(answer_text::api_off, answer_code::api_off)),
         R"j({"error":"the automation API is off (harvel-cli api on)","code":"api-off"})j"},
        {"error without code", written(error_answer("no")), R"({"error":"no"})"},
        {"pair", written(PairAnswer{"12345678", 10, {"https://a:1/"}, "x\n"}),
         R"({"code":"12345678","minutes":10,"urls":["https://a:1/"],"qr":"x\n"})"},
        {"api", written(ApiAnswer{true}), R"({"api":true})"},
        {"pending add", written(AddAnswer{std::nullopt, true}), R"({"pending":true})"},
        {"add", written(AddAnswer{3, false}), R"({"id":3,"pending":false})"},
        {"gone", written(VideoLookupAnswer::with_state("gone")), R"({"state":"gone"})"},
        {"pending", written(VideoLookupAnswer::pending("ab")), R"({"state":"pending","token":"ab"})"},
        {"failed", written(VideoLookupAnswer::failed("error", "bad")),
         R"({"state":"failed","reason":"error","message":"bad"})"},
        {"ready", written(ready),
         R"({"state":"ready","token":"t","choices":[{"label":"Audio","ext":"m4a","size":null,"audio":true},)"
         R"({"label":"720p","ext":"mp4","size":300,"audio":false,"height":720,"fps":30,"kbps":1200,)"
         R"("original":true,"codec":"avc1","range":"SDR","approx":true}],)"
         R"("notice":{"text":"advice","link":"words","url":"https://x/"}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(AnswerRecords, TextsEscapeOnlyWhatJsonMust) {
    const std::string text = std::string("q\"b\\ \b\t\n\f\r") + '\x01' + "\x1f/\xc3\xa9\xe2\x86\x92";
    EXPECT_EQ(written(error_answer(text)),
              "{\"error\":\"q\\\"b\\\\ \\b\\t\\n\\f\\r\\u0001\\u001f/\xc3\xa9\xe2\x86\x92\"}");
}

TEST(AnswerRecords, ReadersTakeAbsentAndUnknownMembersButNoRepeats) {
    // "done" is absent and reads as an empty list. The unknown "later" inside an entry and "extra"
    // at the top are passed over, whatever type they hold.
    const auto act = read_answer<ActAnswer>(R"({"skipped":[{"id":9,"why":"x","later":1}],"extra":[1]})");
    ASSERT_TRUE(act);
    EXPECT_EQ(*act, (ActAnswer{{}, {{9, "x"}}}));
    // A download with nothing but an id is enough for this reader; read_list_answer, which the
    // clients use, refuses the same entry for its missing `file`.
    const auto list = read_answer<ListAnswer>(R"({"downloads":[{"id":1,"size":null}],"free":12})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->downloads.at(0).id, 1U);
    EXPECT_EQ(list->free, 12U);
    // Being tolerant ends at two points: a member given twice is refused rather than one value
    // picked, and so is a value of the wrong type, such as the number 1 for a boolean.
    EXPECT_FALSE(read_answer<ErrorAnswer>(R"({"error":"a","error":"b"})"));
    EXPECT_FALSE(read_answer<ApiAnswer>(R"({"api":1})"));
    // A round trip: the error that writing leaves out and the null it puts for an empty value must
    // both read back as empty, or the two lists would differ.
    ListAnswer round;
    round.downloads.push_back({1, "f", "u", "p", "Queued", 3, 1, 2, "t", "Video", std::nullopt, std::nullopt});
    round.free = 4;
    EXPECT_EQ(read_answer<ListAnswer>(written(round)), round);
}

TEST(AnswerRecords, UnknownQueriesAndActionsQuoteTheRequest) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {unknown_query_text(std::nullopt), "no query or action was asked"},
        {unknown_query_text("List"), R"(unknown query "List" (the one query is "list"))"},
        {unknown_query_text("a\"b\\c\nd\x01"), R"(unknown query "a\"b\\c\nd\u{1}" (the one query is "list"))"},
        {unknown_action_text("resume"), R"(unknown action "resume")"},
        {unknown_action_text("x\"y"), R"(unknown action "x\"y")"},
        // C1, direction controls, the line separators and invisible
        // characters are shown as their code points; other characters of
        // the same lead bytes stay as they are.
        {unknown_action_text("a\u0085b\u202Ec\u2066d\u2069"), R"(unknown action "a\u{85}b\u{202e}c\u{2066}d\u{2069}")"},
        {unknown_action_text("a\u2028b\u200bc\ufeffd\U000E0041"), R"(unknown action "a\u{2028}b\u{200b}c\u{feff}d\u{e0041}")"},
        {unknown_action_text("\u00e9\u2030\xe2\n"), "unknown action \"\u00e9\u2030\xe2\\n\""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace harvel::ipc
