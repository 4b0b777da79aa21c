// The code hosts' release answers: a fixture with the shape a host sends
// (many more keys, nested objects, numbers and nulls), each failure with
// its message and place, exact-name look-ups and the newest-first order.

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "tools/releases.h"

namespace harvel::tools {
namespace {

// Tests the reading of release answers, from JSON text through read_release or read_release_list
// to the look-up of a file's address or the sorting of a list. Failures are compared by their
// whole message, place included, so a change in wording or in the counting of columns shows up
// here.
std::string fixture() { return harvel::testing::read_file(HARVEL_TEST_DATA "/release.json"); }

TEST(Releases, ReadsTheHostsShapeAndFindsFilesByExactName) {
    auto release = read_release(fixture());
    ASSERT_TRUE(release) << release.error();
    EXPECT_EQ(release->tag_name, "2025.10.22");
    ASSERT_EQ(release->assets.size(), 3u);
    EXPECT_EQ(asset_url(*release, "SHA2-256SUMS"), "https://files.example/2025.10.22/SHA2-256SUMS");
    EXPECT_EQ(asset_url(*release, "yt-dlp"), "https://files.example/2025.10.22/yt-dlp");  // the first of two
    // Only the case differs from a file that is there, and that is enough to miss it.
    const auto missing = asset_url(*release, "sha2-256sums");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "the release has no file sha2-256sums");

    // Keys the reader doesn't know, such as "n" and "o", are passed over whatever they hold, and a
    // release without files is still a release.
    auto empty = read_release(R"({"tag_name": "v1", "assets": [], "n": 1.5, "o": {"p": [null]}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->assets.empty());
    EXPECT_FALSE(asset_url(*empty, "SHA256SUMS"));
}

TEST(Releases, FailuresSayWhatAndWhere) {
    struct Case {
        std::string body;
        std::string message;
    };
    // Lines and columns count from 1 and point at the last character read. In the first row "null"
    // fills columns 14 to 17, so the error is at 17; in the third the repeated key ends at column
    // 40. A missing field is noticed at the closing brace of its object, and trailing text at its
    // first character.
    const Case cases[] = {
        {"{\"tag_name\": null, \"assets\": []}", "invalid type: null, expected a string at line 1 column 17"},
        {"{\n  \"assets\": []\n}", "missing field `tag_name` at line 3 column 1"},
        {R"({"tag_name": "1", "assets": [], "assets": []})", "duplicate field `assets` at line 1 column 40"},
        {"{\"tag_name\": \"1\",\n \"assets\": [{\"name\": \"a\"}]}", "missing field `browser_download_url` at line 2 column 25"},
        {R"({"tag_name": "1", "assets": []} x)", "trailing characters at line 1 column 33"},
    };
    for (const auto& row : cases) {
        auto read = read_release(row.body);
        ASSERT_FALSE(read) << row.body;
        EXPECT_EQ(read.error(), row.message) << row.body;
    }
    // The break inside the text restarts the columns: on the second line "null" ends at column 22.
    // One bad entry fails the whole list.
    const auto list = read_release_list("[{\"published_at\": \"2025\", \"assets\": []},\n {\"published_at\": null, \"assets\": []}]");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error(), "invalid type: null, expected a string at line 2 column 22");
}

TEST(Releases, AListSortsNewestFirstAndKeepsTheHostsOrderOnTies) {
    auto list = read_release_list(R"([
        {"published_at": "2025-01-02T00:00:00Z", "assets": [], "id": 1},
        {"published_at": "2025-03-01T00:00:00Z", "assets": [
            {"name": "checksums.sha256", "browser_download_url": "u", "digest": null},
            {"name": "b.zip", "browser_download_url": "v", "digest": "sha256:00ff"}], "id": 2},
        {"published_at": "2025-01-02T00:00:00Z", "assets": [], "id": 3},
        {"published_at": "not a date", "assets": [], "id": 4}
    ])");
    ASSERT_TRUE(list) << list.error();
    // These indexes hold only before the sort, while the entries are still in the host's order. A
    // null digest reads as none.
    EXPECT_FALSE((*list)[1].assets[0].digest);
    EXPECT_EQ((*list)[1].assets[1].digest, "sha256:00ff");
    sort_newest_first(*list);
    std::vector<std::string> order;
    for (const auto& release : *list) order.push_back(release.published_at);
    // A date that isn't one is kept, not refused, and comes first, as it would when compared as
    // text, where "n" is above "2".
    EXPECT_EQ(order, (std::vector<std::string>{"not a date", "2025-03-01T00:00:00Z", "2025-01-02T00:00:00Z",
                                               "2025-01-02T00:00:00Z"}));
    EXPECT_TRUE(read_release_list("[]")->empty());
    // A digest may be null but not a number.
    EXPECT_FALSE(read_release_list(R"([{"published_at": "1", "assets": [{"name": "a", "browser_download_url": "b", "digest": 5}]}])"));
}

}  // namespace
}  // namespace harvel::tools
