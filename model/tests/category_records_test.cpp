// The two category records as the settings store them: written with their
// keys in order (a built-in edit only with what it sets), read back from
// text and from a parsed value in object and array form, and refused where
// a value or an element is missing or of the wrong kind.

#include "model/categories/category_records.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/record_writer.h"
#include "json/value_replay.h"

namespace harvel::model {
namespace {

// One input text and the outcome that both reading roads must share. A row with an expected record
// leaves failure at its default, and the words are then not compared.
template <class Record>
struct Case {
    const char* text;
    std::optional<Record> expected;  // none: the read fails
    const char* failure = "";        // the failure's words, from text
};

// The same text read straight and through a parsed value must agree; the
// parsed road carries no place, so only the words before " at" are compared.
template <class Record>
void check_reads(std::span<const Case<Record>> cases) {
    for (const Case<Record>& c : cases) {
        SCOPED_TRACE(c.text);
        // nlohmann's parse throws on malformed text, so every case must be valid JSON even where
        // the record read is meant to fail. The ordered_json type keeps the keys in the order they
        // were written, so the parsed road meets them in the same order as the text road.
        auto from_text = json::read_record<Record>(c.text);
        auto from_value = json::read_record_value<Record>(nlohmann::ordered_json::parse(c.text));
        // ASSERT_EQ returns from this function on a mismatch, so the dereferences and the error()
        // calls below run only when both results are in the expected state.
        ASSERT_EQ(from_text.has_value(), c.expected.has_value())
            << (from_text ? "" : from_text.error().what);
        ASSERT_EQ(from_value.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*from_text, *c.expected);
            EXPECT_EQ(*from_value, *c.expected);
        } else {
            EXPECT_EQ(from_text.error().what, c.failure);
            EXPECT_EQ(from_value.error().what, c.failure);
        }
    }
}

TEST(CategoryRecords, CustomCategoryReadsBothFormsAndNeedsItsFolderInAnArray) {
    const CustomCategory iso{7, "Disc images", "iso img", std::nullopt};
    const CustomCategory kept{7, "Disc images", "iso img", "/srv/images"};
    // Keys may come in any order, and an unknown one is passed over with its whole nested value,
    // as `extra` shows. An object may leave out the folder, but an array must hold all four
    // elements, with null for no folder. The id has to fit 32 unsigned bits: -1 and 4294967296
    // (2^32) fall just outside, and 7.0 is refused for its type although its value is whole.
    const Case<CustomCategory> cases[] = {
        {R"({"id":7,"name":"Disc images","types":"iso img"})", iso},
        {R"({"id":7,"name":"Disc images","types":"iso img","folder":null})", iso},
        {R"({"folder":"/srv/images","types":"iso img","name":"Disc images","id":7,"extra":{"a":[1]}})", kept},
        {R"([7,"Disc images","iso img",null])", iso},
        {R"([7,"Disc images","iso img","/srv/images"])", kept},
        {R"([7,"Disc images","iso img"])", std::nullopt,
         "invalid length 3, expected struct CustomCategory with 4 elements"},
        {R"({"id":7,"name":"Disc images","folder":"/srv"})", std::nullopt, "missing field `types`"},
        {R"({"types":"iso"})", std::nullopt, "missing field `id`"},
        {R"({"id":-1,"name":"a","types":"iso"})", std::nullopt, "invalid value: integer `-1`, expected u32"},
        {R"({"id":4294967296,"name":"a","types":"iso"})", std::nullopt,
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"id":7.0,"name":"a","types":"iso"})", std::nullopt,
         "invalid type: floating point `7.0`, expected u32"},
        {R"({"id":7,"name":null,"types":"iso"})", std::nullopt, "invalid type: null, expected a string"},
        {R"("Disc images")", std::nullopt, R"(invalid type: string "Disc images", expected struct CustomCategory)"},
    };
    check_reads<CustomCategory>(cases);
}

TEST(CategoryRecords, BuiltinEditNeedsOnlyItsCategory) {
    const BuiltinEdit bare{Category{CategoryKind::Music, 0}, std::nullopt, std::nullopt, false};
    const BuiltinEdit full{Category::custom(3), "Songs", "flac", true};
    // Unset fields fall back to no name, no types and not deleted, and here even an array may stop
    // after its first element. The category has no fallback, so `[]` and an object without it
    // fail. A null is accepted for the name and the types but not for `deleted`, and 1 does not
    // pass as true.
    const Case<BuiltinEdit> cases[] = {
        {R"({"category":"Music"})", bare},
        {R"({"category":"Music","name":null,"types":null})", bare},
        {R"({"category":{"Custom":3},"name":"Songs","types":"flac","deleted":true})", full},
        {R"(["Music"])", bare},
        {R"([{"Custom":3},"Songs","flac",true])", full},
        {R"([])", std::nullopt, "invalid length 0, expected struct BuiltinEdit with 4 elements"},
        {R"({"name":"Songs"})", std::nullopt, "missing field `category`"},
        {R"({"category":"Music","deleted":null})", std::nullopt, "invalid type: null, expected a boolean"},
        {R"({"category":"Music","deleted":1})", std::nullopt, "invalid type: integer `1`, expected a boolean"},
    };
    check_reads<BuiltinEdit>(cases);
}

TEST(CategoryRecords, WrittenInKeyOrderAndReadBackTheSame) {
    // Returns the text of the first write, so the caller can pin its exact form. Agreement between
    // writer and reader alone would not notice a key renamed on both sides.
    auto round_trip = []<class Record>(const Record& record) {
        auto text = json::write_record(record);
        EXPECT_TRUE(text);
        auto back = json::read_record<Record>(*text);
        EXPECT_TRUE(back) << *text;
        auto again = json::write_record(*back);
        EXPECT_EQ(again, text) << "written twice the same";
        EXPECT_EQ(json::read_record_value<Record>(nlohmann::ordered_json::parse(*text)), back);
        return *text;
    };
    // A custom category writes its folder as null when it has none, whereas a built-in edit leaves
    // its unset fields out.
    EXPECT_EQ(round_trip(CustomCategory{7, "Disc \"images\"", "iso img", std::nullopt}),
              R"({"id":7,"name":"Disc \"images\"","types":"iso img","folder":null})");
    // 4294967295 is the largest id that fits, and the empty name and types are still written.
    EXPECT_EQ(round_trip(CustomCategory{4294967295, "", "", "/srv/a b"}),
              R"({"id":4294967295,"name":"","types":"","folder":"/srv/a b"})");
    EXPECT_EQ(round_trip(BuiltinEdit{Category{CategoryKind::Video, 0}, std::nullopt, std::nullopt, false}),
              R"({"category":"Video"})");
    EXPECT_EQ(round_trip(BuiltinEdit{Category{CategoryKind::Music, 0}, std::nullopt, "flac", false}),
              R"({"category":"Music","types":"flac"})");
    // Empty types are a value that was set, so the key is written; only std::nullopt drops it.
    EXPECT_EQ(round_trip(BuiltinEdit{Category::custom(2), "Mine", "", true}),
              R"({"category":{"Custom":2},"name":"Mine","types":"","deleted":true})");
}

}  // namespace
}  // namespace harvel::model
