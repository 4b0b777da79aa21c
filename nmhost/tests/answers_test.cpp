// The answers' text form, read back by another JSON reader, and the
// program's look-up answers read strictly.

#include <gtest/gtest.h>

#include "nmhost/answer.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::nmhost {
namespace {

TEST(AnswerText, MembersAppearOnlyWhenSetInTheirOrder) {
    EXPECT_EQ(write_answer(Answer::accepted()), R"({"ok":true})");
    EXPECT_EQ(write_answer(Answer{}), R"({"ok":false})");

    Answer settings = Answer::accepted();
    settings.version = "0.5.3";
    settings.types = "";
    settings.capture = false;
    settings.excluded_sites = "";
    settings.excluded_addresses = std::vector<std::string>{};
    settings.opened = false;
    settings.min_kb = 0;
    settings.capture_off = "integration-off";
    settings.torrents = true;
    settings.video_lookup = true;
    EXPECT_EQ(write_answer(settings),
              R"({"ok":true,"version":"0.5.3","types":"","capture":false,"excludedSites":"","excludedAddresses":[],)"
              R"("opened":false,"minKb":0,"captureOff":"integration-off","torrents":true,"videoLookup":true})");

    Answer looked = Answer::accepted();
    looked.lookup = ipc::VideoLookupAnswer::with_state("gone");
    EXPECT_EQ(write_answer(looked), R"({"ok":true,"lookup":{"state":"gone"}})");
    looked.lookup = ipc::VideoLookupAnswer::pending("t1");
    EXPECT_EQ(write_answer(looked), R"({"ok":true,"lookup":{"state":"pending","token":"t1"}})");

    ipc::VideoChoice plain;
    plain.label = "720p";
    plain.ext = "mp4";
    ipc::VideoChoice sized = plain;
    sized.size = 1000;
    sized.approx = true;
    sized.height = 720;
    looked.lookup = ipc::VideoLookupAnswer::with_state("ready");
    looked.lookup->choices = {plain, sized};
    looked.lookup->notice = ipc::VideoNotice{"t", "", ""};
    EXPECT_EQ(write_answer(looked),
              R"({"ok":true,"lookup":{"state":"ready","choices":[{"label":"720p","ext":"mp4","size":null,"audio":false},)"
              R"({"label":"720p","ext":"mp4","size":1000,"audio":false,"height":720,"approx":true}],)"
              R"("notice":{"text":"t","link":"","url":""}}})");
}

TEST(AnswerText, ErrorTextsParseBackToTheSameText) {
    const std::vector<std::string> texts = {
        "say \"no\"", "C:\\path\\to", "two\nlines\r\tand\b\f", "\x01\x1f\x7f", "Persian \u0641\u0627\u06cc\u0644",
        "emoji \U0001F600",
    };
    EXPECT_EQ(write_answer(refusal(why_refused, "\x01\"\\\n")), R"({"ok":false,"error":"\u0001\"\\\n","why":"refused"})");
    std::string lines;
    for (const std::string& text : texts) lines += write_answer(refusal(why_refused, text)) + "\n";
    testing::TempFolder folder;
    const auto answers = folder.write("answers", lines);
    const auto out = folder.path() / "out";
    // Each answer's error text, as python3's own reader decodes it, in hex.
    auto python = testing::ChildProcess::spawn(
        {"/usr/bin/python3", "-c",
         "import json,sys\n"
         "for line in open(sys.argv[1], encoding='utf-8'):\n"
         "    a = json.loads(line)\n"
         "    print(a['ok'], a['why'], a['error'].encode('utf-8').hex())\n",
         answers.string()},
        out);
    ASSERT_TRUE(python.has_value()) << python.error();
    ASSERT_EQ(python->wait_for_exit(std::chrono::seconds(60)), 0) << testing::read_file(out);
    std::string expected;
    for (const std::string& text : texts) {
        std::string hex;
        for (unsigned char c : text) {
            constexpr char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        expected += "False refused " + hex + "\n";
    }
    EXPECT_EQ(testing::read_file(out), expected);
}

TEST(LookupAnswer, ReadsOnlyARecordWithAState) {
    auto ready = read_lookup_answer(
        R"({"state":"ready","token":"t","choices":[{"label":"a","ext":"b","size":1000,"approx":true,"height":720}],)"
        R"("x":[1,{"y":2}],"notice":{"text":"n"}})");
    ASSERT_TRUE(ready.has_value());
    EXPECT_FALSE(ready->title.has_value());
    ASSERT_EQ(ready->choices.size(), 1u);
    EXPECT_FALSE(ready->choices[0].audio);
    EXPECT_FALSE(ready->choices[0].fps.has_value());
    EXPECT_EQ(ready->choices[0].height, 720u);
    EXPECT_EQ(ready->notice, (ipc::VideoNotice{"n", "", ""}));
    auto pending = read_lookup_answer(R"( ["pending","t"] )");
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(*pending, ipc::VideoLookupAnswer::pending("t"));
    EXPECT_TRUE(read_lookup_answer(R"({"state":"ready","notice":null})").has_value());
    EXPECT_TRUE(read_lookup_answer(R"({"state":"ready","choices":[{"height":null}]})").has_value());

    const char* unreadable[] = {
        "{}", "[]", R"({"state":""})", "ok", "timeout",
        R"(["a","b","c",[],"e","f",null,8])",
        R"({"state":"a","state":"b"})",
        R"({"state":"ready","choices":null})",
        R"({"state":"ready","choices":[{"height":4294967296}]})",
        R"({"state":"ready","choices":[{"fps":-1}]})",
        R"({"state":"ready","choices":[{"kbps":1.5}]})",
        R"({"state":"ready","choices":[{"size":"1"}]})",
        R"({"state":"ready","choices":[{"audio":null}]})",
    };
    for (const char* text : unreadable) EXPECT_FALSE(read_lookup_answer(text).has_value()) << text;
}

}  // namespace
}  // namespace harvel::nmhost
