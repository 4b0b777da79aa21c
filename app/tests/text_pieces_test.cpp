// Categories by name and the partitions of dropped things.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/helpers/partitions.h"
#include "i18n/ui_locale.h"
#include "model/categories/category_by_name.h"
#include "model/categories/category_tables.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using model::Category;
using model::CategoryKind;
using model::category_by_name;

// Both spellings of a category are tried against one key list: a built-in kind and a custom one
// whose first letter lies outside ASCII.
TEST(CategoryByName, EnglishNamesAndLabels) {
    // The custom categories live outside this test, set through a free function, so they must go
    // in before category_keys() is asked for the keys. The last line empties them again, or they
    // would still be there for later tests in this process.
    model::set_custom_categories(std::vector<model::CustomCategory>{{4, "Émissions", "", std::nullopt}});
    const std::vector<Category> keys = model::category_keys();
    const Category video{CategoryKind::Video, 0};
    // The id has to be the 4 given in the table above, as the key is compared whole.
    const Category custom = Category::custom(4);

    struct Case {
        const char* text;
        std::optional<Category> key;
    };
    // "ÉMISSIONS" differs from the given "Émissions" in ASCII letters alone, so folding those
    // makes them equal. "éMISSIONS" also differs in its first letter, which ASCII folding leaves
    // as it is, and it is not the lower-cased "émissions" either, so it finds nothing.
    const std::vector<Case> cases{
        {"Video", video},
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
    // The predicate decides which schemes count, so the magnet link lands among the others along
    // with the plain words. Both lists keep the order of the input.
    const auto [links, others] = partition_supported_links(
        texts, [](const engine::Url& url) { return url.scheme() == "https" || url.scheme() == "ftp"; });
    EXPECT_EQ(links, (std::vector<std::string>{"https://a.test/x", "ftp://b.test/y"}));
    EXPECT_EQ(others, (std::vector<std::string>{"just words", "magnet:?xt=1"}));

}

TEST(Partitions, AddressListsAreExistingFilesOfTheirTypes) {
    testing::TempFolder folder;
    const fs::path upper = folder.write("LINKS.TXT", "x");
    const fs::path page = folder.write("saved.Html", "x");
    // Only the last extension counts: this one is a .torrent in spite of the .txt before it.
    const fs::path torrent = folder.write("list.txt.torrent", "x");
    const fs::path bare = folder.write("README", "x");
    // The byte 0xFF never occurs in UTF-8, so this extension cannot be read as text and must still
    // be sorted without a failure.
    const fs::path odd = folder.write("list.\xff", "x");
    // For std::filesystem a name that is only a leading dot and letters has no extension: ".txt"
    // is all stem.
    const fs::path dot_only = folder.write(".txt", "x");
    fs::create_directory(folder.path() / "box.txt");
    // gone.txt is never created and box.txt is a folder, so a matching extension alone does not
    // make a list.
    const std::vector<fs::path> dropped{upper,          torrent,          folder.path() / "box.txt", page,
                                        folder.path() / "gone.txt", bare, odd, dot_only};
    const auto [lists, others] = partition_address_lists(dropped);
    EXPECT_EQ(lists, (std::vector<fs::path>{upper, page}));
    EXPECT_EQ(others, (std::vector<fs::path>{torrent, folder.path() / "box.txt", folder.path() / "gone.txt", bare,
                                             odd, dot_only}));
}

}  // namespace
}  // namespace harvel::app
