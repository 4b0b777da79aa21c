// What the remote writes: key order, layout and escapes, and the files'
// records read back strictly.

#include <gtest/gtest.h>

#include "json/record_sink.h"
#include "remote/wire/records.h"
#include "testing/temp_folder.h"

namespace harvel::remote {
namespace {

TEST(Answers, WriteKeysInTheirFixedOrderCompactly) {
    EXPECT_EQ(texts_answer_json(TextsAnswer{"fa", true, {}}), R"({"lang":"fa","rtl":true,"texts":{}})");
    // The texts go in as b, B, a and must come out as B, a, b, so keys are sorted by byte value,
    // upper case before lower. The quote and the control byte are escaped, the slash is not.
    EXPECT_EQ(texts_answer_json(TextsAnswer{"en", false, {{"b", "2"}, {"B", "1"}, {"a", "/\"\x01"}}}),
              R"({"lang":"en","rtl":false,"texts":{"B":"1","a":"/\"\u0001","b":"2"}})");
    // The UTF-8 name must pass through unescaped, and the device's times and hash stay out of the
    // answer.
    EXPECT_EQ(paired_answer_json(Device{"0a1b2c3d", "Ph\xC3\xB6ne", 1, 2, "h"}, "tok"),
              "{\"id\":\"0a1b2c3d\",\"name\":\"Ph\xC3\xB6ne\",\"token\":\"tok\"}");
    EXPECT_EQ(wrong_code_answer_json(4), R"({"code":"wrong-code","error":"wrong code","left":4})");
    EXPECT_EQ(made_file_text(Made{20812}), R"({"until":20812})");
}

TEST(DevicesFile, IsIndentedByTwoBlanksWithoutAFinalNewline) {
    EXPECT_EQ(devices_file_text({}).value(), "[]");
    // The tab and the -5 put an escape and a negative number into the golden text, which must
    // match to the byte.
    const std::vector<Device> devices{{"0a1b2c3d", "phone\t1", 1700000000, -5, std::string(64, 'f')},
                                      {"ffffffff", "?", 0, 0, "00"}};
    const std::string golden = testing::read_file(std::filesystem::path(HARVEL_TEST_DATA) / "devices.json");
    EXPECT_EQ(devices_file_text(devices).value(), golden);
    EXPECT_EQ(read_devices_file(golden).value(), devices);
}

TEST(StoredRecords, AreReadByTheStrictRules) {
    struct Case {
        std::string_view text;
        bool reads;
    };
    // An unknown key is ignored, but a missing one is refused, and so is a number given as a
    // string or with a fraction, even 20812.0.
    for (const Case& one : {Case{R"({"until":20812})", true}, Case{R"({"until":20812,"by":"x"})", true},
                            Case{R"({"until":"20812"})", false}, Case{R"({"until":20812.0})", false},
                            Case{R"({})", false}, Case{"not json", false}}) {
        SCOPED_TRACE(std::string(one.text));
        EXPECT_EQ(json::read_record<Made>(one.text).has_value(), one.reads);
    }
    // The nested unknown member is skipped on reading, so it is gone once the records are written
    // again.
    const auto extra = read_devices_file(
        R"([{"id":"a","name":"n","added":1,"seen":2,"hash":"h","old":{"x":[1]}}])");
    ASSERT_TRUE(extra);
    EXPECT_EQ(devices_file_text(*extra).value().find("old"), std::string::npos);
    // In turn: a missing id, a fractional time, an object in place of the list, and a list left
    // unclosed. A bad record fails the read instead of being skipped.
    for (std::string_view bad : {R"([{"name":"n","added":1,"seen":2,"hash":"h"}])",
                                 R"([{"id":"a","name":"n","added":1.5,"seen":2,"hash":"h"}])", R"({})",
                                 R"([{"id":"a","name":"n","added":1,"seen":2,"hash":"h"})"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(read_devices_file(bad));
    }
}

}  // namespace
}  // namespace harvel::remote
