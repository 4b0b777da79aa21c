// The video and playlist commands' inputs and printed records as tables:
// the subtitle choice, the entries kept for download, the listing range,
// the size part, the JSON items and the job-state words.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

#include "cli/job_state_words.h"
#include "cli/output.h"
#include "cli/video_inputs.h"
#include "cli/video_json.h"
#include "cli/video_output.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

// Pins how the list is split: blanks around a code and empty pieces are dropped, "none" is dropped
// in either letter case, and "ALL" or "All" becomes "all". Other codes keep their letters, as
// "pt-BR" shows, and a code named twice stays twice, so " fr ,fr,All " gives fr, fr, all.
TEST(VideoInputs, SubtitleLanguagesAreReadFromTheCommaList) {
    struct Case {
        std::string subs;
        std::vector<std::string> langs;
    };
    const Case cases[] = {
        {"en, de, ,None,ALL", {"en", "de", "all"}},
        {"none", {}},
        {"", {}},
        {" fr ,fr,All ", {"fr", "fr", "all"}},
        {"pt-BR", {"pt-BR"}},
    };
    for (const Case& c : cases) {
        // The second argument is the automatic choice and the third the embedding. They are given
        // opposite values here, so swapping the two would fail the test.
        const tools::SubtitleChoice choice = subs_from_args(c.subs, true, false);
        EXPECT_EQ(choice.langs, c.langs) << c.subs;
        EXPECT_TRUE(choice.automatic);
        EXPECT_FALSE(choice.embed);
    }
    // The flags the other way round: embedding has to follow its own argument and not be fixed at
    // false.
    EXPECT_TRUE(subs_from_args("en", false, true).embed);
}

TEST(VideoInputs, OnlyAvailableEntriesAreKeptInListingOrder) {
    auto entry = [](std::uint64_t index, bool unavailable) {
        return tools::PlaylistEntry{.index = index,
                                    .title = "t" + std::to_string(index),
                                    .url = "https://a.example/" + std::to_string(index),
                                    .duration = std::nullopt,
                                    .unavailable = unavailable};
    };
    const auto kept = available_entries({entry(1, false), entry(2, true), entry(3, false), entry(4, true), entry(5, false)});
    // An assertion, not an expectation: a shorter result ends the test here, before the lines
    // below index past its end.
    ASSERT_EQ(kept.size(), 3u);
    // Entries keep the number they had in the listing: 1, 3 and 5 stay so and are not renumbered
    // 1, 2, 3.
    EXPECT_EQ(kept[0].index, 1u);
    EXPECT_EQ(kept[1].index, 3u);
    EXPECT_EQ(kept[2].index, 5u);
    EXPECT_TRUE(available_entries({}).empty());
    EXPECT_TRUE(available_entries({entry(1, true), entry(2, true)}).empty());
}

// The range is 1-based and includes both ends, so its last entry is from + count - 1: from 5 with
// 3 gives 5 to 7. A start of 0 counts as 1, and no count leaves the end open. A count of 0 still
// gives the single entry 5 to 5, never an end before the start. At the largest number the end
// stays there, where most + 10 - 1 would wrap round to 8.
TEST(VideoInputs, FromAndCountBecomeTheListingsRange) {
    struct Case {
        std::uint64_t from;
        std::optional<std::uint64_t> count;
        ListingRange range;
    };
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {0, std::nullopt, {1, std::nullopt}},
        {1, std::nullopt, {1, std::nullopt}},
        {0, 3, {1, 3}},
        {5, 0, {5, 5}},
        {5, 3, {5, 7}},
        {most, 10, {most, most}},
    };
    for (const Case& c : cases) {
        // The 99 only stands for "no count" in the failure message; it plays no part in the
        // comparison.
        EXPECT_EQ(listing_range(c.from, c.count), c.range) << c.from << " " << c.count.value_or(99);
    }
}

// The same bytes read as every other place reads them.
TEST(VideoOutput, TheSizePartIsTheOneFormattersSize) {
    struct Case {
        std::optional<std::uint64_t> size;
        bool approx;
        std::string part;
    };
    // Units step by 1024: 12,345,678 / 1,048,576 is 11.77 MB, and 999,999 / 1024 is 976.56 KB. The
    // two leading spaces belong to the part itself, so an unknown size adds nothing to a line, not
    // even a gap or a lone "~".
    const Case cases[] = {
        {12'345'678, false, "  11.77 MB"},
        {12'345'678, true, "  ~11.77 MB"},
        {999'999, false, "  976.56 KB"},
        {std::nullopt, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(size_part(c.size, c.approx), c.part) << c.size.value_or(0);
}

// A default-made nlohmann value is null and prints as "null", so a builder that only appends items
// must start from an array to pass this.
TEST(VideoJson, EmptyListsAreEmptyArrays) {
    EXPECT_EQ(json_line(choices_json({})), "[]\n");
    EXPECT_EQ(json_line(subtitles_json({})), "[]\n");
    EXPECT_EQ(json_line(subtitle_problems_json({})), "[]\n");
}

TEST(VideoJson, ItemsCarryEveryKeyInByteOrder) {
    tools::QualityChoice bare;
    bare.kind = tools::ChoiceKind::File;
    bare.ext = "webm";
    bare.selector = "b";
    // Copied from the bare choice, so the two differ only in the optional values. In the text
    // below those are null for the bare one rather than left out, while the label, from the
    // extension, and the format, from the selector, stay the same.
    tools::QualityChoice full = bare;
    full.size = 12'345'678;
    full.approx = true;
    full.height = 720;
    full.fps = 30;
    full.codec = "H.264";
    full.range = "HDR";
    const std::vector<tools::QualityChoice> choices{bare, full};
    EXPECT_EQ(json_line(choices_json(choices)),
              R"j([{"approx":false,"codec":null,"format":"b","fps":null,"height":null,"label":"WEBM","range":null,"size":null},)j"
              R"j({"approx":true,"codec":"H.264","format":"b","fps":30,"height":720,"label":"WEBM","range":"HDR","size":12345678}])j"
              "\n");
    const std::vector<tools::SubtitleLanguage> languages{{.code = "en", .name = "English", .automatic = true}};
    EXPECT_EQ(json_line(subtitles_json(languages)), R"j([{"automatic":true,"code":"en","name":"English"}])j" "\n");
    // A result without an error text stands for the site's refusal and gets the fixed reason; one
    // with a text passes it on unchanged. The second try is what "beside" reports, as the first
    // two entries show.
    const std::vector<tools::SubtitleResult> problems{
        {.language = "en", .name = "English", .error = std::nullopt, .second_try = true},
        {.language = "de", .name = "Deutsch", .error = std::nullopt, .second_try = false},
        {.language = "fr", .name = "French", .error = "HTTP Error 404", .second_try = false}};
    EXPECT_EQ(json_line(subtitle_problems_json(problems)),
              R"j([{"beside":true,"code":"en","name":"English","reason":"the site refused (too many requests)"},)j"
              R"j({"beside":false,"code":"de","name":"Deutsch","reason":"the site refused (too many requests)"},)j"
              R"j({"beside":false,"code":"fr","name":"French","reason":"HTTP Error 404"}])j"
              "\n");
}

// The order is part of the output: the video, then its sidecar files, then the problems. A second
// try that worked is worded as a file beside the video, the other as a failed download.
TEST(VideoOutput, ProblemsAndSidecarsFollowTheSavedVideo) {
    tools::VideoStatus status;
    status.sidecars = {"/d/clip.en.vtt"};
    status.subtitles = {{.language = "en", .name = "English", .error = std::nullopt, .second_try = true},
                        {.language = "de", .name = "Deutsch", .error = std::nullopt, .second_try = false}};
    EXPECT_EQ(video_done_text("/d/clip.mp4", status),
              "saved /d/clip.mp4\nsaved /d/clip.en.vtt\n"
              "subtitles in English (en) came on a second try: beside the video, not in it\n"
              "subtitles in Deutsch (de) couldn't be downloaded: the site refused (too many requests)\n");
    const std::string done = json_line(video_done_event("/d/clip.mp4", status));
    // Only the two ends of the event are compared, since the item test above pins the whole
    // problem objects. The keys are sorted by byte, so "subtitle_problems" comes before
    // "subtitles": "_" is lower than "s".
    EXPECT_TRUE(done.starts_with(R"j({"event":"done","path":"/d/clip.mp4","subtitle_problems":[{"beside":true,)j")) << done;
    EXPECT_TRUE(done.ends_with(R"j(],"subtitles":["/d/clip.en.vtt"]})j" "\n")) << done;
}

TEST(VideoOutput, ProgressInTheOneFormattersWordsWithAPercentWhereTheSizeIsKnown) {
    tools::VideoStatus status;
    status.downloaded = 2048;
    status.speed = 1536.4;
    // The line shows the speed passed as an argument, while the event below takes the one in the
    // status. The carriage return rewrites the same console line, and the trailing blanks cover
    // the rest of a longer one.
    EXPECT_EQ(video_progress_line(status, 1536.4), "\r2.00 KB / ?  1.500 KB/sec      ");
    EXPECT_EQ(json_line(video_progress_event(status)), R"j({"downloaded":2048,"event":"progress","size":null,"speed":1536})j" "\n");
    // 3,452,928 bytes: 3.29 MB, and 27.4% of the 12 MB total, shown as 27%.
    status.downloaded = 3 * 1024 * 1024 + 300 * 1024;
    status.total = 12 * 1024 * 1024;
    // A negative speed must come out as 0 in both forms, the line and the event.
    status.speed = -5;
    EXPECT_EQ(video_progress_line(status, 1.5 * 1024 * 1024), "\r3.29 MB / 12.00 MB (27%)  1.500 MB/sec      ");
    EXPECT_EQ(video_progress_line(status, -5), "\r3.29 MB / 12.00 MB (27%)  0.000 KB/sec      ");
    status.downloaded = 2048;
    status.total = 4096;
    EXPECT_EQ(json_line(video_progress_event(status)), R"j({"downloaded":2048,"event":"progress","size":4096,"speed":0})j" "\n");
}

// Read every half second: the speed of the last second, and once the job
// ended, that of the last second in which its bytes grew, never a 0 that
// only says the job is over.
TEST(VideoOutput, TheSpeedIsTheLastSecondsOfGrowth) {
    using namespace std::chrono_literals;
    // Time points are made up and handed to add(), so the test neither waits nor depends on the
    // real clock.
    const auto start = RecentSpeed::Clock::time_point{} + 1h;
    RecentSpeed speed;
    EXPECT_EQ(speed.bytes_per_second(false), 0);
    // Samples half a second apart, from 0 s to 3 s. Over the last second the count stays at
    // 900,000, so the running speed is 0. For an ended job the window closes at the last growth,
    // at 2 s: 900,000 less the 300,000 at 1 s gives 600,000 a second.
    const std::uint64_t bytes[] = {0, 100'000, 300'000, 600'000, 900'000, 900'000, 900'000};
    for (std::size_t i = 0; i < std::size(bytes); ++i) speed.add(start + i * 500ms, bytes[i]);
    EXPECT_DOUBLE_EQ(speed.bytes_per_second(false), 0);
    EXPECT_DOUBLE_EQ(speed.bytes_per_second(true), 600'000);
    RecentSpeed growing;
    for (std::size_t i = 0; i < 5; ++i) growing.add(start + i * 500ms, bytes[i]);
    EXPECT_DOUBLE_EQ(growing.bytes_per_second(false), 600'000);
    growing.add(start + 3s, 1000);  // a new format counts afresh
    growing.add(start + 3500ms, 51'000);
    // The fall from 900,000 to 1000 starts a new count, so only the 50,000 bytes gained in the
    // half second after it are measured: 100,000 a second.
    EXPECT_DOUBLE_EQ(growing.bytes_per_second(false), 100'000);
}

TEST(JobStateWords, EachStateHasItsWordsAndQuotedText) {
    struct Case {
        tools::VideoState state;
        std::string words;
    };
    const Case cases[] = {
        {tools::VideoRunning{}, "Running"},
        {tools::VideoDone{"/d/a \"b\".mp4"}, R"j(Done("/d/a \"b\".mp4"))j"},
        {tools::VideoFailed{"HTTP Error 404\nC:\\x\x01"}, R"j(Failed("HTTP Error 404\nC:\\x\u{1}"))j"},
        {tools::VideoCancelled{}, "Stopped"},
    };
    for (const Case& c : cases) EXPECT_EQ(job_state_words(c.state), c.words);
}

TEST(VideoOutput, TheRuntimeAdviceEndsWithTheVideoGuide) {
    const std::string notice = js_runtime_notice();
    EXPECT_TRUE(notice.starts_with("YouTube needs a JavaScript runtime to list its video qualities: install "
                                   "Node.js or Deno, then look it up again (")) << notice;
    // Either form of the guide's address is accepted, but the section it points to must be the
    // same in both.
    EXPECT_TRUE(notice.ends_with("video.md#javascript-runtime)") || notice.ends_with("video.html#javascript-runtime)"))
        << notice;
}

}  // namespace
}  // namespace harvel::cli

namespace harvel::cli {
namespace {

TEST(VideoInputs, AVideoStemIsTheTitleMadeFreeInTheFolder) {
    harvel::testing::TempFolder folder;
    EXPECT_EQ(video_file_stem(folder.path(), "Clip page", "mp4"), "Clip page");
    // A file with another extension and other letter case still takes the stem, although an mp4 is
    // asked for.
    folder.write("clip page.EN.srt", "");
    EXPECT_EQ(video_file_stem(folder.path(), "Clip page", "mp4"), "Clip page (1)");
    // A name without any extension counts too, so the search goes on from (1) to (2).
    folder.write("Clip Page (1)", "");
    EXPECT_EQ(video_file_stem(folder.path(), "Clip page", "mp4"), "Clip page (2)");
    // The slash is replaced, so a title can't lead into another folder.
    EXPECT_EQ(video_file_stem(folder.path(), "a/b", "mp3"), "a_b");
}

}  // namespace
}  // namespace harvel::cli
