// Row and list helpers: unseen articles, torrent files and sharing limits,
// video leftovers beside other downloads, volumes, batches and casing.

#include <gtest/gtest.h>

#include "app/helpers/batch_ranges.h"
#include "app/helpers/files_on_disk.h"
#include "app/helpers/locale_texts.h"
#include "app/helpers/row_lists.h"
#include "app/helpers/torrent_rows.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

model::Item row(std::uint64_t id, const fs::path& dest) {
    return model::Item::create(id, *engine::Url::parse("https://example.test/" + std::to_string(id)), dest, {});
}

model::rss::Article article(std::string id) {
    model::rss::Article made;
    made.id = std::move(id);
    return made;
}

model::TorrentSpec torrent(std::optional<std::vector<std::uint64_t>> files, std::uint64_t uploaded = 0,
                           std::uint64_t seeded = 0) {
    model::TorrentSpec made;
    made.hash = "h";
    made.files = std::move(files);
    made.uploaded = uploaded;
    made.seeded_secs = seeded;
    return made;
}

TEST(RowLists, UnseenArticlesAndTheSiteHandledNext) {
    const std::vector<model::rss::Article> articles{article("a"), article("B"), article("c")};
    const std::vector<std::string> seen{"b", "c"};
    // Ids are compared with their letter case, so a seen "b" does not hide "B". The unseen
    // articles keep their order.
    EXPECT_EQ(unseen_articles(articles, seen), (std::vector<model::rss::Article>{article("a"), article("B")}));

    // The first and third posts name no site, so their counts are added over the one between them:
    // 2 + 3 = 5. The count of x.test is also 5, but it would come back with its site name.
    const std::vector<ClickAndLoadPost> posts{{{}, {}, {}, {}, 2}, {{}, {}, {}, "x.test", 5}, {{}, {}, {}, {}, 3}};
    EXPECT_EQ(cnl_site_total(posts), (std::pair<std::optional<std::string>, std::uint64_t>{std::nullopt, 5}));
}

TEST(TorrentRows, PaddingFilesAreListedButNotWanted) {
    // Each entry is a path, a size and whether it is padding. Choosing index 2 wants b.bin only,
    // yet the padding file still appears among the paths, while the unchosen a.bin does not.
    const std::vector<torrent::TorrentFile> files{{"a.bin", 100, false}, {".pad/1", 7, true}, {"b.bin", 50, false}};
    const std::optional<std::vector<std::uint64_t>> chosen = std::vector<std::uint64_t>{2};
    EXPECT_EQ(torrent_file_paths("/d/show", files, chosen), (std::vector<fs::path>{"/d/show/.pad/1", "/d/show/b.bin"}));
    EXPECT_EQ(torrent_file_paths("/d/show", files, std::nullopt).size(), 3u);
    EXPECT_EQ(torrent_wanted_size(files, chosen, 0), 50u);
    // The last argument is the index given to the first file, so 10, 11 and 12 mean all three. The
    // sum is 100 + 50 = 150, as the 7 padding bytes are left out even when chosen.
    EXPECT_EQ(torrent_wanted_size(files, std::vector<std::uint64_t>{10, 11, 12}, 10), 150u);
    EXPECT_EQ(torrent_wanted_size(files, std::nullopt, 0), 150u);
}

TEST(TorrentRows, SharingLimits) {
    auto finished = [](std::optional<std::uint64_t> size, std::uint64_t uploaded, std::uint64_t seeded) {
        model::Item item = row(1, "/d/t");
        item.status = model::Status::Complete;
        item.size = size;
        item.torrent = torrent(std::nullopt, uploaded, seeded);
        return item;
    };
    model::Settings forever;
    forever.torrent_keep_sharing = true;
    // Ratio and minutes are both copies of forever, so each has a single limit switched on.
    model::Settings ratio = forever;
    ratio.torrent_stop_ratio_on = true;
    ratio.torrent_stop_ratio = 0;  // acts as 1 per cent
    model::Settings minutes = forever;
    minutes.torrent_stop_minutes_on = true;
    minutes.torrent_stop_minutes = 0;  // acts as 1 minute
    struct Case {
        const char* what;
        model::Item item;
        model::Settings settings;
        bool kept;
    };
    // One per cent of 1000 bytes is 10, so 9 uploaded bytes go on sharing and 10 end it: reaching
    // a limit counts as passing it. The minute works alike at 59 and 60 seconds.
    const std::vector<Case> cases{
        {"no limits", finished(100, 1000, 99999), forever, true},
        {"below 1 per cent", finished(1000, 9, 0), ratio, true},
        {"at 1 per cent", finished(1000, 10, 0), ratio, false},
        {"unknown size", finished(std::nullopt, 10, 0), ratio, true},
        {"below a minute", finished(100, 0, 59), minutes, true},
        {"a minute", finished(100, 0, 60), minutes, false},
    };
    for (const Case& c : cases) {
        // An unknown size is passed as 0, and the ratio limit must then never count as reached,
        // however much was uploaded.
        EXPECT_EQ(keeps_sharing(sharing_goals(c.settings), *c.item.torrent, c.item.size.value_or(0)), c.kept)
            << c.what;
    }
}

TEST(FilesOnDisk, VideoLeftoversSpareOtherDownloadsFiles) {
    const fs::path folder = "/d/Videos";
    const model::Item video = row(1, folder / "clip.mp4");
    // The list holds the video itself, which must not protect its own leftovers. Rows 2 and 3
    // differ from the candidates in letter case, and row 4 has a leftover's name but lies in
    // another folder.
    const std::vector<model::Item> items{video, row(2, "/d/videos/clip.en.mkv"), row(3, folder / "Clip.f137.mp4"),
                                         row(4, "/other/clip.part")};
    // Row 2 spares clip.en.mkv.part and also clip.en.vtt, which shares its stem. Row 3 spares its
    // own file and the .ytdl beside it. That leaves clip.part and clip.jpg. Only paths are
    // compared; the test creates none of these files.
    const std::vector<fs::path> candidates{folder / "clip.part", folder / "clip.en.mkv.part", folder / "clip.en.vtt",
                                           folder / "CLIP.F137.MP4", folder / "clip.f137.mp4.ytdl", folder / "clip.jpg"};
    EXPECT_EQ(video_leftovers(candidates, video, items),
              (std::vector<fs::path>{folder / "clip.part", folder / "clip.jpg"}));
}

TEST(FilesOnDisk, ArchiveSizeSkipsMissingVolumes) {
    testing::TempFolder folder;
    const fs::path one = folder.write("set.part1.rar", "12345");
    const fs::path two = folder.write("set.part2.rar", "123");
    const fs::path gone = folder.path() / "set.part3.rar";
    // The missing volume stands in the middle, so stopping at it would give 105. Skipping it gives
    // 100 + 5 + 3 = 108.
    const std::vector<fs::path> volumes{one, gone, two};
    EXPECT_EQ(archive_total_size(volumes, 100), 108u);
}

TEST(BatchRanges, NumbersAndLetters) {
    // The last argument is a least width: 8 is padded to "08", while 1234 at width 3 keeps all its
    // digits.
    EXPECT_EQ(batch_numbers(8, 11, 2), (std::vector<std::string>{"08", "09", "10", "11"}));
    EXPECT_EQ(batch_numbers(1234, 1234, 3), std::vector<std::string>{"1234"});
    EXPECT_EQ(batch_letters(U'x', U'z'), (std::vector<std::string>{"x", "y", "z"}));
    // The range steps through code points, so letters of more than one byte come out whole.
    EXPECT_EQ(batch_letters(U'α', U'γ'), (std::vector<std::string>{"α", "β", "γ"}));
    struct Case {
        const char* field;
        std::uint32_t digits;
    };
    // Empty, zero and non-numeric fields fall back to 1, and 10 is the upper bound. Persian and
    // Arabic digits are read as numbers. The last field does not fit in 64 bits and must give 10
    // too, not a wrapped value.
    const std::vector<Case> cases{{"", 1},   {"0", 1},  {"abc", 1}, {"3", 3}, {"\u06F3", 3}, {"\u0661\u0662", 10},
                                  {"12", 10}, {"99999999999999999999", 10}};
    for (const Case& c : cases) EXPECT_EQ(wildcard_digits(c.field), c.digits) << c.field;
}

TEST(LocaleTexts, CapitalizeFirstByTheInterfaceLanguage) {
    struct Case {
        const char* text;
        const char* language;
        const char* expected;
    };
    // Turkish and Azerbaijani put a dot on the capital I. The sharp s becomes two letters, so the
    // result can be longer than the text, and a first letter of several bytes must be taken whole.
    const std::vector<Case> cases{
        {"istanbul", "tr", "\u0130stanbul"}, {"istanbul", "az", "\u0130stanbul"}, {"istanbul", "en", "Istanbul"},
        {"\u00dfig", "en", "SSig"},          {"", "tr", ""},                      {"élan", "fa", "Élan"},
    };
    for (const Case& c : cases) EXPECT_EQ(capitalize_first(c.text, c.language), c.expected) << c.text;
}

TEST(LocaleTexts, AMessageShownAloneIsASentence) {
    // A full stop is added unless the text already ends in a stop or a question mark. A dot
    // inside, as in a.torrent, does not count as an ending, and an empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"this is not a magnet link or a .torrent file", "This is not a magnet link or a .torrent file."},
        {"Enter a magnet link or choose a .torrent file", "Enter a magnet link or choose a .torrent file."},
        {"the magnet link's hash is not valid", "The magnet link's hash is not valid."},
        {"there is no file /tmp/a.torrent", "There is no file /tmp/a.torrent."},
        {"Already a sentence.", "Already a sentence."},
        {"Really?", "Really?"},
        {"", ""},
    };
    for (const auto& [text, sentence] : cases) EXPECT_EQ(as_sentence(text), sentence) << text;
}

}  // namespace
}  // namespace harvel::app
