// The page built into the program: the text keys its files use against the
// texts the remote answers, the English it shows before they arrive, and
// the icon's form.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "model/remote/remote_page_texts.h"
#include "remote/http/page_files.h"

namespace harvel::remote {
namespace {

std::string_view built_in(std::string_view path) {
    const auto found = std::find_if(page_files_begin(), page_files_end(),
                                    [&](const PageFile& file) { return file.path == path; });
    return found == page_files_end() ? std::string_view() : found->bytes;
}

// Each first group of `pattern` in `text`, with `prefix` before it.
void collect(std::set<std::string>& into, std::string_view text, const std::regex& pattern,
             std::string_view prefix = {}) {
    for (std::cregex_iterator match(text.data(), text.data() + text.size(), pattern), end; match != end; ++match) {
        into.insert(std::string(prefix) + (*match)[1].str());
    }
}

// The markup's data-t and data-label values, the script's literal first
// arguments of t(), fill() and unit(), and the status words of its looks.
std::set<std::string> keys_the_page_uses() {
    std::set<std::string> keys;
    const std::string_view markup = built_in("/");
    collect(keys, markup, std::regex(R"re(data-(?:t|label)="([^"]+)")re"));
    const std::string_view script = built_in("/app.js");
    collect(keys, script, std::regex(R"re(\b(?:t|fill)\("([^"]+)")re"));
    collect(keys, script, std::regex(R"re(\bunit\("([^"]+)")re"), "unit:");
    const std::size_t looks = script.find("const statusLooks = new Map([");
    if (looks != std::string_view::npos) {
        const std::string_view table = script.substr(looks, script.find("]);", looks) - looks);
        collect(keys, table, std::regex(R"re(\["([^"]+)",)re"));
    }
    return keys;
}

TEST(PageFiles, EveryTextThePageShowsIsAKeyOfTheTextsAnswerAndTheOnlyOnesLeftAreBuiltInNames) {
    const model::RemotePageTexts answer = model::remote_page_texts("en");
    std::set<std::string> answered;
    for (const auto& [key, text] : answer.texts) answered.insert(key);
    const std::set<std::string> used = keys_the_page_uses();

    std::set<std::string> unknown;
    std::ranges::set_difference(used, answered, std::inserter(unknown, unknown.end()));
    EXPECT_EQ(unknown, std::set<std::string>{}) << "keys the texts answer lacks";

    // Category and queue names come with the list and are looked up as
    // they come; every other text of the answer is the page's.
    const std::set<std::string> names_from_the_list{
        "General",  "Compressed", "Documents", "Music", "Programs", "Video", "Torrents", "Main download queue",
        "Synchronization queue"};
    std::set<std::string> unused;
    std::ranges::set_difference(answered, used, std::inserter(unused, unused.end()));
    EXPECT_EQ(unused, names_from_the_list);
}

TEST(PageFiles, TheMarkupShowsEachKeyAsItsEnglishTextUntilTheTextsArrive) {
    const std::string_view markup = built_in("/");
    const std::regex marked(R"re(data-t="([^"]+)">([^<]*)<)re");
    int seen = 0;
    for (std::cregex_iterator match(markup.data(), markup.data() + markup.size(), marked), end; match != end;
         ++match, ++seen) {
        EXPECT_EQ((*match)[2].str(), (*match)[1].str());
    }
    EXPECT_GT(seen, 0);
}

TEST(PageFiles, TheIconIsA256PixelSquareRgbaPngNotInterlaced) {
    const std::string_view icon = built_in("/icon.png");
    ASSERT_GT(icon.size(), 33U);
    EXPECT_EQ(icon.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(icon.substr(12, 4), "IHDR");
    // Width and height (big-endian 256), bit depth 8, colour type 6 (RGBA),
    // compression 0, filter 0, interlace 0.
    EXPECT_EQ(icon.substr(16, 13), std::string_view("\0\0\1\0\0\0\1\0\x08\x06\0\0\0", 13));
}

}  // namespace
}  // namespace harvel::remote
