// The clients' reading of the answers: an error answer is exactly an
// object with a text "error" (and a "code" that is a text or null), and the
// pairing and the list need the members they cannot do without.

#include <gtest/gtest.h>

#include "ipc/answers/answer_reading.h"

namespace harvel::ipc {
namespace {

TEST(AnswerReading, ErrorAnswersAreObjectsWithATextError) {
    struct Case {
        std::string text;
        std::optional<ErrorAnswer> read;
    };
    const Case cases[] = {
        {R"({"error":"off","code":"api-off","more":[1,{"x":2}]})", ErrorAnswer{"off", "api-off"}},
        {R"({"error":"off","code":null})", ErrorAnswer{"off", std::nullopt}},
        {R"({"code":"x","error":"e","code2":3})", ErrorAnswer{"e", "x"}},
        {R"({"error":"e","code":7})", std::nullopt},
        {R"({"error":5})", std::nullopt},
        {R"({"code":"api-off"})", std::nullopt},
        {"{}", std::nullopt},
        {R"({"done":[],"skipped":[]})", std::nullopt},
        {"ok", std::nullopt},
        {"", std::nullopt},
        {R"({"error":"e"} x)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error_answer(c.text), c.read) << c.text;
}

TEST(AnswerReading, PairingAndListNeedTheirMembers) {
    EXPECT_EQ(read_pair_answer(R"({"qr":"q","urls":["a","b"],"minutes":10,"code":"12345678"})").value(),
              (PairAnswer{"12345678", 10, {"a", "b"}, "q"}));
    EXPECT_EQ(read_pair_answer(R"({"code":"1","urls":[],"qr":""})").error().what, "missing field `minutes`");

    auto list = read_list_answer(R"({"downloads":[[1,"f","u","p","Queued",null,0,0,null]],"speed":4})");
    ASSERT_TRUE(list) << list.error().what;
    EXPECT_EQ(list->downloads.at(0).category, "");
    EXPECT_FALSE(list->free);
    EXPECT_EQ(read_list_answer(R"({"speed":0})").error().what, "missing field `downloads`");
    EXPECT_EQ(read_list_answer(R"({"downloads":[{"id":1}],"speed":0})").error().what, "missing field `file`");
    EXPECT_EQ(read_list_answer(R"({"downloads":[],"speed":0,"free":null,"queues":[{"name":"q"}]})").error().what,
              "missing field `running`");
}

}  // namespace
}  // namespace harvel::ipc
