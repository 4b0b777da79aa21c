/*
 * Checks the JSON form of a category by reading hand-written texts and by writing values and
 * reading them back. Both directions go through one helper, which fills a category through its
 * sink and returns either the value or the words of the failure. Equality, on which these checks
 * rest, is tested separately.
 */
#include "model/categories/category.h"

#include <gtest/gtest.h>

#include <string>

#include "json/record_sink.h"
#include "json/value_replay.h"

namespace harvel::model {
namespace {

struct Case {
    const char* text;
    bool reads;
    Category expected;
};

std::expected<Category, std::string> read(std::string_view text) {
    // The sink fills this object in place, so it must exist before the read starts.
    Category category;
    auto read = json::read_json(text, *json::sink_for(category));
    if (!read) return std::unexpected(read.error().what);
    return category;
}

TEST(CategoryForm, ReadsNamesAndCustomIds) {
    // Custom needs its id, so the bare name fails, while a built-in kind may also be written as a
    // key with null. Names are case-sensitive, the id must be a whole number below 2^32, and a
    // second key is refused.
    const Case cases[] = {
        {R"("General")", true, {}},
        {R"("Torrents")", true, {CategoryKind::Torrents, 0}},
        {R"({"Custom": 7})", true, Category::custom(7)},
        {R"({"Music": null})", true, {CategoryKind::Music, 0}},
        {R"("Custom")", false, {}},
        {R"({"Custom": -1})", false, {}},
        {R"({"Custom": 1.5})", false, {}},
        {R"({"Custom": 4294967296})", false, {}},
        {R"("general")", false, {}},
        {R"({"Custom": 1, "Video": null})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = read(c.text);
        ASSERT_EQ(got.has_value(), c.reads) << (got ? "" : got.error());
        if (c.reads) {
            EXPECT_EQ(*got, c.expected);
        }
    }
}

TEST(CategoryForm, WritesWhatItReads) {
    for (const Category category : {Category{}, Category{CategoryKind::Video, 0}, Category::custom(3)}) {
        std::string text;
        json::CompactWriter writer(text);
        json::write_value(writer, category);
        auto back = read(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, category);
    }
    // The exact text is pinned as well, since a round trip alone would accept any form that both
    // sides share.
    std::string text;
    json::CompactWriter writer(text);
    json::write_value(writer, Category::custom(3));
    EXPECT_EQ(text, R"({"Custom":3})");
}

TEST(CategoryForm, IdCountsOnlyForCustom) {
    // Ids 4 and 0 compare equal for Music.
    EXPECT_EQ((Category{CategoryKind::Music, 4}), (Category{CategoryKind::Music, 0}));
    EXPECT_NE(Category::custom(4), Category::custom(5));
}

}  // namespace
}  // namespace harvel::model
