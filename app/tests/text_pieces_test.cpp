// Trimmed splitting, language picking, categories by name and the
// partitions of dropped and posted things.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/helpers/language_pick.h"
#include "app/helpers/partitions.h"
#include "app/helpers/trimmed_pieces.h"
#include "i18n/ui_locale.h"
#include "model/categories/category_by_name.h"
#include "model/categories/category_tables.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using model::Category;
using model::CategoryKind;
using model::category_by_english_name;
using model::category_by_name;

std::vector<std::string> pieces_of(TrimmedPieces pieces) {
    std::vector<std::string> out;
    for (std::string_view piece : pieces) out.emplace_back(piece);
    return out;
}

TEST(TrimmedPieces, CutTrimAndSkipEmptyPieces) {
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases{
        {"Ctrl + Shift+ F5", '+', {"Ctrl", "Shift", "F5"}},
        {"1x2;;1x5-8; ;2x1-;", ';', {"1x2", "1x5-8", "2x1-"}},
        {"", ',', {}},
        {",,,", ',', {}},
        {"\u00a0a\u3000,\u2028 ,\tb\u0085", ',', {"a", "b"}},
        {"one", ',', {"one"}},
    };
    for (const Case& c : cases) EXPECT_EQ(pieces_of(split_trimmed(c.text, c.separator)), c.pieces) << c.text;
    EXPECT_EQ(pieces_of(split_lines_trimmed("udp://a:1\r\n\r\n  udp://b:2  \n")),
              (std::vector<std::string>{"udp://a:1", "udp://b:2"}));
    EXPECT_EQ(split_trimmed_owned(" phone.lan , ,10.0.0.2", ','), (std::vector<std::string>{"phone.lan", "10.0.0.2"}));
}

TEST(PickLanguage, OffersTagsInOrderWithoutQualityValues) {
    std::vector<std::string> offered;
    const LanguageMatcher nothing_taken = [&](std::string_view tag) -> std::optional<std::string> {
        offered.emplace_back(tag);
        return std::nullopt;
    };
    EXPECT_EQ(pick_language("fa-IR;q=1, fa;q=0.9 ,en;q=0.5", nothing_taken), std::nullopt);
    EXPECT_EQ(offered, (std::vector<std::string>{"fa-IR", "fa", "en"}));
    offered.clear();
    EXPECT_EQ(pick_language(";q=0.8,, ;q=1", nothing_taken), std::nullopt);
    EXPECT_TRUE(offered.empty());

    struct Case {
        const char* accept;
        std::optional<std::string> language;
    };
    const std::vector<Case> cases{
        {"de-DE,fa_IR;q=0.7,en", "fa"},
        {"EN-us", "en"},
        {"de, fr;q=0.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pick_language(c.accept, i18n::supported_ui_language), c.language) << c.accept;
}

TEST(CategoryByName, EnglishNamesAndLabels) {
    model::set_custom_categories(std::vector<model::CustomCategory>{{4, "Émissions", "", std::nullopt}});
    const std::vector<Category> keys = model::category_keys();
    const Category video{CategoryKind::Video, 0};
    const Category custom = Category::custom(4);

    EXPECT_EQ(category_by_english_name(keys, "Video"), video);
    EXPECT_EQ(category_by_english_name(keys, "video"), std::nullopt);
    EXPECT_EQ(category_by_english_name(keys, "Émissions"), custom);

    struct Case {
        const char* text;
        std::optional<Category> key;
    };
    const std::vector<Case> cases{
        {"VIDEO", video},
        {"video", video},
        {"émissions", custom},
        // ASCII case folding only for the English name, and a label
        // matches only in its lower-cased form.
        {"ÉMISSIONS", custom},
        {"éMISSIONS", std::nullopt},
        {"Émissions", custom},
        {"émissionS", std::nullopt},
        {"Nothing", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(category_by_name(keys, c.text), c.key) << c.text;
    model::set_custom_categories({});
}

TEST(Partitions, SplitInOrder) {
    const std::vector<std::string> texts{"https://a.test/x", "just words", "ftp://b.test/y", "magnet:?xt=1"};
    const auto [links, others] = partition_supported_links(
        texts, [](const engine::Url& url) { return url.scheme() == "https" || url.scheme() == "ftp"; });
    EXPECT_EQ(links, (std::vector<std::string>{"https://a.test/x", "ftp://b.test/y"}));
    EXPECT_EQ(others, (std::vector<std::string>{"just words", "magnet:?xt=1"}));

    const std::vector<ClickAndLoadPost> posts{{{"a"}, "Pack", {}, {}, 1}, {{"b"}, {}, {}, {}, 1},
                                              {{"c"}, "Pack", {}, {}, 1}};
    const auto [packed, rest] = partition_by_package(posts, std::string("Pack"));
    EXPECT_EQ(packed, (std::vector<ClickAndLoadPost>{posts[0], posts[2]}));
    EXPECT_EQ(rest, (std::vector<ClickAndLoadPost>{posts[1]}));
    EXPECT_EQ(partition_by_package(posts, std::nullopt).first, (std::vector<ClickAndLoadPost>{posts[1]}));
}

TEST(Partitions, AddressListsAreExistingFilesOfTheirTypes) {
    testing::TempFolder folder;
    const fs::path upper = folder.write("LINKS.TXT", "x");
    const fs::path page = folder.write("saved.Html", "x");
    const fs::path torrent = folder.write("list.txt.torrent", "x");
    const fs::path bare = folder.write("README", "x");
    const fs::path odd = folder.write("list.\xff", "x");
    const fs::path dot_only = folder.write(".txt", "x");
    fs::create_directory(folder.path() / "box.txt");
    const std::vector<fs::path> dropped{upper,          torrent,          folder.path() / "box.txt", page,
                                        folder.path() / "gone.txt", bare, odd, dot_only};
    const auto [lists, others] = partition_address_lists(dropped);
    EXPECT_EQ(lists, (std::vector<fs::path>{upper, page}));
    EXPECT_EQ(others, (std::vector<fs::path>{torrent, folder.path() / "box.txt", folder.path() / "gone.txt", bare,
                                             odd, dot_only}));
}

}  // namespace
}  // namespace harvel::app
