// The video job's rules that need no yt-dlp: its argument lists, the
// progress account fed as QRVP lines, the subtitle options and failures,
// and the texts and files it reads back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"
#include "tools/video/selectors.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_arguments.h"
#include "tools/videojob/progress_tracker.h"
#include "tools/videojob/subtitle_options.h"
#include "tools/videojob/video_job.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// The request the tests start from; each changes only the fields it is about. It asks for two
// formats to be merged, has ffmpeg, and sets no speed limit, subtitles or stream setup.
VideoJobRequest plain_request(const fs::path& folder) {
    return {.ytdlp = "/usr/bin/yt-dlp",
            .page = "https://a.test/watch",
            .selector = "137+140",
            .folder = folder.string(),
            .name = "clip",
            .speed_limit = std::nullopt,
            .ffmpeg = fs::path("/opt/ff/ffmpeg"),
            .expected_size = 150,
            .page_context = {},
            .subs = {},
            .stream_setup = false};
}

// True when run stands in list as one unbroken stretch, so a flag and its value must be
// neighbours. For {"--limit-rate", "5000"} it is not enough that both occur somewhere. When
// nothing is found, search returns an empty range at the end of the list.
bool holds(const ArgumentList& list, const ArgumentList& run) {
    return std::ranges::search(list, run).begin() != list.end();
}

TEST(VideoJobArguments, APlainJobWithFfmpeg) {
    testing::TempFolder folder;
    const auto job = build_job_arguments(plain_request(folder.path()), folder.path());
    ASSERT_TRUE(job) << job.error().text();
    const std::string output = (folder.path() / "clip.%(ext)s").string();
    // The whole list is compared, so a new, lost or moved argument fails here. --ffmpeg-location
    // gets the folder /opt/ff, not the path of the program.
    EXPECT_EQ(job->download,
              (ArgumentList{"-f", "137+140", "-o", output, "--no-playlist", "--newline", "--progress", "--continue",
                            "--no-mtime", "--progress-template", std::string(progress_template), "--print",
                            std::string(file_template), "--print", std::string(choice_template), "--print",
                            std::string(post_process_template), "--embed-chapters", "--ffmpeg-location", "/opt/ff",
                            "--merge-output-format", "mp4"}));
    // There is no resolution list because stream_setup is false, and no subtitle retry because no
    // languages were asked for.
    EXPECT_FALSE(job->resolution);
    EXPECT_FALSE(job->subtitles);
    EXPECT_EQ(job->expected_size, 150u);
    set_embed_chapters(false);
    const auto without_chapters = build_job_arguments(plain_request(folder.path()), folder.path());
    // The switch is not tied to one request, so it is turned back on before the ASSERT below. A
    // failed ASSERT leaves the test at once and would otherwise leave chapters off for the tests
    // that follow.
    set_embed_chapters(true);
    ASSERT_TRUE(without_chapters);
    EXPECT_FALSE(holds(without_chapters->download, {"--embed-chapters"}));
}

// With no ffmpeg, the options that name it, merge with it or embed through it must all be gone.
TEST(VideoJobArguments, WithoutFfmpegHlsIsTriedLast) {
    testing::TempFolder folder;
    auto request = plain_request(folder.path());
    request.ffmpeg.reset();
    request.selector = "b";
    request.stream_setup = true;
    request.speed_limit = 5000;
    const auto job = build_job_arguments(request, folder.path());
    ASSERT_TRUE(job) << job.error().text();
    // Index 1 is the value after -f. The plain selector b is replaced by the one prefer_non_hls
    // builds.
    EXPECT_EQ(job->download[1], prefer_non_hls("b"));
    for (const char* absent : {"--ffmpeg-location", "--merge-output-format", "--embed-chapters"}) {
        EXPECT_FALSE(holds(job->download, {absent})) << absent;
    }
    EXPECT_TRUE(holds(job->download, {"--limit-rate", "5000"}));
    EXPECT_TRUE(holds(job->download, {"--hls-prefer-native", "--fixup", "force"}));
    ASSERT_TRUE(job->resolution);
    // The resolution run has a short list of its own. It repeats the format, output and HLS
    // choices, so that it picks what the download would pick, and leaves out the rate limit,
    // progress and fixup options.
    EXPECT_EQ(*job->resolution, (ArgumentList{"-f", prefer_non_hls("b"), "-o",
                                              (folder.path() / "clip.%(ext)s").string(), "--no-playlist",
                                              "--hls-prefer-native"}));
}

// The selector mp3:192 is taken apart: mp3 goes to --audio-format, 192 becomes the quality 192K,
// and -f gets ba/b in its place.
TEST(VideoJobArguments, ASoundConversion) {
    testing::TempFolder folder;
    auto request = plain_request(folder.path());
    request.selector = "mp3:192";
    request.stream_setup = true;
    request.subs = {.langs = {"en"}};
    const auto job = build_job_arguments(request, folder.path());
    ASSERT_TRUE(job) << job.error().text();
    EXPECT_EQ(job->download[1], "ba/b");
    EXPECT_TRUE(holds(job->download, {"-x", "--audio-format", "mp3", "--audio-quality", "192K"}));
    ASSERT_TRUE(job->resolution);
    EXPECT_EQ((*job->resolution)[1], "ba/b");
    EXPECT_TRUE(holds(*job->resolution, {"-x", "--audio-format", "mp3"}));
    // The quality is given to the download only; the resolution list still names the audio format.
    EXPECT_FALSE(holds(*job->resolution, {"--audio-quality"}));
    EXPECT_FALSE(holds(job->download, {"--embed-chapters"}));
    // The request asks for English subtitles, but a sound conversion drops them, both from the
    // download and as a later retry.
    EXPECT_FALSE(holds(job->download, {"--sub-langs"}));
    EXPECT_FALSE(job->subtitles);
    // The request carries 150, yet the job has no expected size once the sound is converted.
    EXPECT_EQ(job->expected_size, std::nullopt);
}

TEST(VideoJobArguments, PercentNamesAndRefusals) {
    testing::TempFolder folder;
    auto request = plain_request(folder.path());
    request.name = "50% off";
    request.subs = {.langs = {"en"}};
    const auto job = build_job_arguments(request, folder.path());
    ASSERT_TRUE(job) << job.error().text();
    // yt-dlp reads a percent sign in -o as the start of a field, so one in the name is doubled.
    // "50% off" is passed as "50%% off", and only %(ext)s remains a field.
    EXPECT_EQ(job->download[3], (folder.path() / "50%% off.%(ext)s").string());
    // Reading the list back must undo the doubling, or the stem would not match the names on disk.
    const auto place = output_folder_and_stem(job->download);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->first, folder.path());
    EXPECT_EQ(place->second, "50% off");
    ASSERT_TRUE(job->subtitles);
    // A retry needs the same output template as the download, so its base starts with it.
    EXPECT_EQ(job->subtitles->base[0], "-o");

    auto broken_page = plain_request(folder.path());
    broken_page.page = "https://a.test/\nwatch";
    auto broken_header = plain_request(folder.path());
    // A line break in the referer could begin a second header, here X, so it is refused like one
    // in the page address.
    broken_header.page_context.referer = "https://a.test/\r\nX: y";
    auto long_name = plain_request(folder.path());
    // 300 characters are more than the 255 bytes Linux file systems commonly allow for a name.
    long_name.name = std::string(300, 'a');
    for (const auto& bad : {broken_page, broken_header}) {
        const auto refused = build_job_arguments(bad, folder.path());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text(), "an argument contains a line break or NUL");
    }
    const auto too_long = build_job_arguments(long_name, folder.path());
    ASSERT_FALSE(too_long);
    // This error has a type of its own, so a caller can tell a name that is too long from other
    // refusals without reading the text.
    EXPECT_TRUE(std::holds_alternative<ProcError::PathTooLong>(too_long.error().what));
    // Neither the accepted job nor the refused ones leave a file behind in the folder.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(VideoJobArguments, ListHelpers) {
    // Only the value of the first -f is replaced; the second one keeps c.
    EXPECT_EQ(with_format_selector({"-o", "x", "-f", "b", "-f", "c"}, "18"), (ArgumentList{"-o", "x", "-f", "18", "-f", "c"}));
    // An -f at the end has no value to replace, so the list comes back unchanged.
    EXPECT_EQ(with_format_selector({"-o", "x", "-f"}, "18"), (ArgumentList{"-o", "x", "-f"}));
    EXPECT_EQ(limit_rate_args(std::nullopt), ArgumentList{});
    // Each list lacks something: the option, its value, the %(ext)s ending, or the folder. Any one
    // of them gives no result.
    for (const ArgumentList& none : std::vector<ArgumentList>{{}, {"-o"}, {"-o", "/v/clip.mp4"}, {"-o", "clip.%(ext)s"}}) {
        EXPECT_FALSE(output_folder_and_stem(none));
    }
    // With true, --cookies goes together with its value, and a flag that turns browser cookies off
    // is added at the end. With false the list stays as it is.
    EXPECT_EQ(args_for_cookie_mode(true, {"--cookies", "f", "-f", "b"}),
              (ArgumentList{"-f", "b", "--no-cookies-from-browser"}));
    EXPECT_EQ(args_for_cookie_mode(false, {"--cookies", "f"}), (ArgumentList{"--cookies", "f"}));
    testing::TempFolder work;
    const fs::path first = temp_info_path(work.path());
    const fs::path second = temp_info_path(work.path());
    // Neither file has been created yet, so the names cannot differ just because one was found to
    // be taken. The process id is the same in both, so what follows it must change with each call.
    EXPECT_NE(first, second);
    const std::string pid = "qrv-video-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(first.filename().string().starts_with(pid)) << first;
    EXPECT_TRUE(second.filename().string().starts_with(pid)) << second;
    EXPECT_EQ(first.parent_path(), work.path());
    // The word temp goes in front of the ending, or at the end of a name that has none.
    EXPECT_EQ(merge_temp_path("/v/clip.mp4"), fs::path("/v/clip.temp.mp4"));
    EXPECT_EQ(merge_temp_path("/v/clip"), fs::path("/v/clip.temp"));
}

// Several files can fit the output template once its ending is left open. The last write time
// decides between them, and with no file at all the result is empty.
TEST(VideoJobArguments, TheSavedFileIsTheNewest) {
    testing::TempFolder folder;
    const ArgumentList args{"-o", (folder.path() / "clip.%(ext)s").string()};
    EXPECT_FALSE(find_saved_file(args));
    const fs::path mp4 = folder.write("clip.mp4", "a");
    const fs::path mkv = folder.write("clip.mkv", "b");
    fs::create_directory(folder.path() / "clip.webm");
    const auto now = fs::file_time_type::clock::now();
    // The times are set by hand, since two files written one after the other may get the same
    // time.
    fs::last_write_time(mkv, now - std::chrono::hours(1));
    fs::last_write_time(mp4, now);
    EXPECT_EQ(find_saved_file(args), mp4);
    // Moving only this time changes the answer, so neither the ending nor the order of creation
    // decides. A time in the future is accepted.
    fs::last_write_time(mkv, now + std::chrono::hours(1));
    EXPECT_EQ(find_saved_file(args), mkv);
}

// The InfoFile object owns its file: write creates it, and the end of the object's life removes
// it.
TEST(VideoJobArguments, InformationFilesArePrivateAndGo) {
    testing::TempFolder work;
    const fs::path path = temp_info_path(work.path());
    {
        auto file = InfoFile::write(path, "{}");
        ASSERT_TRUE(file) << file.error();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Only the owner may read or write the file. The mask leaves the permission bits and drops
        // the file type.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // A second write to a taken path is refused, so a file that is already there is never
        // reused.
        EXPECT_FALSE(InfoFile::write(path, "{}"));
    }
    // The block above has ended, and the file went with its owner. That also frees the path for
    // the link below.
    EXPECT_FALSE(fs::exists(path));
    // The link points to a file that does not exist. A plain open for writing would follow it and
    // create the target, so the write must fail and leave nothing at the other end.
    fs::create_symlink(work.path() / "elsewhere", path);
    EXPECT_FALSE(InfoFile::write(path, "{}"));
    EXPECT_FALSE(fs::exists(work.path() / "elsewhere"));
}

// The status after each QRVP line of a run.
struct Seen {
    std::uint64_t downloaded;
    std::optional<std::uint64_t> total;
};

// Plays a run's output into the tracker. A line starting with QRVQ names the chosen formats and
// adds no entry, so indexes into the result count progress lines only. Those hold bytes, total,
// estimated total, speed and format id, with NA for what is unknown. The status is new on each
// call, but the tracker keeps its state from one call to the next.
std::vector<Seen> feed(ProgressTracker& tracker, const std::vector<std::string>& lines) {
    VideoStatus status;
    std::vector<Seen> seen;
    for (const std::string& line : lines) {
        if (line.starts_with("QRVQ ")) {
            tracker.set_requested(line.substr(5));
            continue;
        }
        tracker.on_progress(line, status);
        seen.push_back({status.downloaded, status.total});
    }
    return seen;
}

// Format 137 ends at 100 bytes, and 140 then starts again from 0. The finished part must stay in
// the sum, so 25 bytes of the second part show as 125 and its end as 150.
TEST(VideoJobProgress, MergedFormatsCountAsOne) {
    ProgressTracker tracker(150);
    const auto seen = feed(tracker, {"QRVQ 137+140 1920x1080", "50 100 NA 10 137", "100 100 NA 10 137",
                                     "0 50 NA 10 140", "25 50 NA 10 140", "50 50 NA 10 140"});
    const std::vector<std::uint64_t> downloaded{50, 100, 100, 125, 150};
    // A failed ASSERT stops the test here, before the loop could read past the end of either list.
    ASSERT_EQ(seen.size(), downloaded.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].downloaded, downloaded[i]) << i;
        ASSERT_TRUE(seen[i].total) << i;
        // The expected size of 150 holds from the first line on, when yt-dlp has only told of the
        // 100 bytes of the first part.
        EXPECT_GE(*seen[i].total, 150u) << i;
    }
}

// Checks the ratio a progress bar would show. Some rows give an expected size of 140 for parts
// that add up to 150, so the total has to grow during the run. In the falling estimate, 60 of 100
// is followed by 80 bytes with an estimate of 70. Taken as it stands, that would be more than the
// whole.
TEST(VideoJobProgress, TheFractionNeverFalls) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> expected;
        std::vector<std::string> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"two parts of an expected size", 150,
              {"QRVQ 137+140 1920x1080", "50 100 NA 1 137", "100 100 NA 1 137", "10 50 NA 1 140", "50 50 NA 1 140"}},
             {"two parts yt-dlp sizes a little more", 140,
              {"QRVQ 137+140 1920x1080", "50 100 NA 1 137", "100 100 NA 1 137", "10 50 NA 1 140", "50 50 NA 1 140"}},
             {"a falling estimate", std::nullopt,
              {"QRVQ 18 640x360", "10 NA 100 1 18", "60 NA 100 1 18", "80 NA 70 1 18", "90 NA 85 1 18",
               "95 NA 120 1 18"}},
             {"unknown formats of an expected size", 140,
              {"10 100 NA 1 x", "50 100 NA 1 x", "5 40 NA 1 y", "40 40 NA 1 y"}},
         }) {
        ProgressTracker tracker(c.expected);
        double last = 0;
        for (const Seen& s : feed(tracker, c.lines)) {
            // A line without a total has no fraction. last keeps its value, so the next line with
            // a total is held against the last known one.
            if (!s.total) continue;
            const double fraction = static_cast<double>(s.downloaded) / static_cast<double>(*s.total);
            // A total derived from the accepted fraction is rounded to whole bytes.
            EXPECT_GE(fraction, last - 0.01) << c.name;
            // The bytes may reach the total but not pass it; the small addition only allows for
            // floating point rounding.
            EXPECT_LT(fraction, 1.0 + 1e-9) << c.name;
            last = fraction;
        }
    }
}

TEST(VideoJobProgress, EdgeSequences) {
    {
        // Bytes counted before any format was recognised are dropped.
        ProgressTracker tracker(std::nullopt);
        const auto seen = feed(tracker, {"QRVQ 18 640x360", "30 NA NA 1 NA", "20 100 NA 1 18"});
        EXPECT_EQ(seen[0].downloaded, 30u);
        // The result is 20 and not 50: the 30 bytes that came without a format id are not added to
        // those of format 18.
        EXPECT_EQ(seen[1].downloaded, 20u);
        EXPECT_EQ(seen[1].total, 100u);
    }
    {
        // An estimate below the bytes, with no fraction accepted yet: no total;
        // after one, never below sum + 1.
        ProgressTracker tracker(std::nullopt);
        // 50 bytes against an estimate of 40 cannot give a sensible total, and there is no earlier
        // fraction to derive one from.
        const auto early = feed(tracker, {"QRVQ 18 640x360", "50 NA 40 1 18"});
        EXPECT_EQ(early[0].total, std::nullopt);
        // The same tracker goes on. 60 of 100 is accepted first, so the estimate of 80 for 90
        // bytes now yields a total, and it is at least 91 to stay above the bytes.
        const auto later = feed(tracker, {"60 NA 100 1 18", "90 NA 80 1 18"});
        ASSERT_TRUE(later[1].total);
        EXPECT_GE(*later[1].total, 91u);
    }
    {
        // All "NA": the bytes stay, the speed is 0, no total without an expected size.
        ProgressTracker tracker(std::nullopt);
        VideoStatus status;
        tracker.set_requested("18 640x360");
        tracker.on_progress("40 100 NA 7 18", status);
        tracker.on_progress("NA NA NA NA NA", status);
        // The count goes from 40 to 100, the total given by the line before, while the speed drops
        // from 7 to 0.
        EXPECT_EQ(status.downloaded, 100u);
        EXPECT_EQ(status.speed, 0);
        ProgressTracker expected(500);
        VideoStatus sized;
        // No format was requested and the line holds no number, so the total can only come from
        // the expected size.
        expected.on_progress("NA NA NA NA NA", sized);
        EXPECT_EQ(sized.total, 500u);
    }
    EXPECT_TRUE(is_merged_format("137+140 1920x1080"));
    // Only the part before the space names formats. The plus sign here comes after it, so this is
    // a single format.
    EXPECT_FALSE(is_merged_format("18 640x360+x"));
}

// Covers the subtitle options for the download and for a later retry, the reading of yt-dlp's
// warnings, and the delay between tries.
TEST(VideoJobSubtitles, OptionsFailuresAndDelay) {
    // With ffmpeg the subtitles are converted to srt and put into the video, so --write-subs is
    // not passed.
    EXPECT_EQ(subtitle_args({.langs = {"en", "de"}, .automatic = false, .embed = true}, true),
              (ArgumentList{"--sub-langs", "en,de", "--sub-format", "srt/best", "--convert-subs", "srt",
                            "--embed-subs", "--ignore-errors"}));
    // Embedding needs ffmpeg. Without it the same request writes files beside the video, and vtt
    // is accepted because nothing can be converted.
    EXPECT_EQ(subtitle_args({.langs = {"en", "de"}, .automatic = false, .embed = true}, false),
              (ArgumentList{"--write-subs", "--sub-langs", "en,de", "--sub-format", "srt/vtt/best", "--ignore-errors"}));
    // Asking for all would bring in the live chat too, which yt-dlp lists among the subtitles, so
    // it is excluded by name.
    EXPECT_EQ(subtitle_args({.langs = {"all"}, .automatic = true, .embed = false}, true),
              (ArgumentList{"--write-auto-subs", "--sub-langs", "all,-live_chat", "--sub-format", "srt/best",
                            "--convert-subs", "srt", "--ignore-errors"}));
    // The exclusion is added only when all stands alone. Index 2 is the value after --write-subs
    // and --sub-langs.
    EXPECT_EQ(subtitle_args({.langs = {"all", "en"}}, false)[2], "all,en");
    EXPECT_EQ(subtitle_args({}, true), ArgumentList{});
    const SubtitleRetryOptions retry{.base = {"-o", "t"}, .automatic = false, .embed = true, .has_ffmpeg = true};
    // A retry skips the download, so there is no video to embed into. It writes files even though
    // embed is true.
    EXPECT_EQ(subtitle_retry_args(retry, {"en"}),
              (ArgumentList{"-o", "t", "--skip-download", "--write-subs", "--sub-langs", "en", "--sub-format",
                            "srt/best", "--convert-subs", "srt", "--ignore-errors"}));

    // Each language is listed once, by its first failure: en keeps the 429 and its later 404 is
    // ignored. Too many requests, by number or by words in any case, gives an entry without a
    // reason, while other errors keep their text. The line for it has no closing quote, so no
    // language can be read from it.
    EXPECT_EQ(subtitle_failures({"WARNING: Unable to download video subtitles for 'en': HTTP Error 429: Too Many Requests",
                                 "WARNING: Unable to download video subtitles for 'en': HTTP Error 404: Not Found",
                                 "ERROR: Unable to download video subtitles for 'de':: Too many requests here",
                                 "WARNING: Unable to download video subtitles for 'fr': HTTP Error 404: Not Found",
                                 "WARNING: Unable to download video subtitles for 'it",
                                 "WARNING: something else"}),
              (std::vector<SubtitleFailure>{{"en", std::nullopt},
                                            {"de", std::nullopt},
                                            {"fr", "HTTP Error 404: Not Found"}}));

    struct Delay {
        const char* value;
        std::uint64_t seconds;
    };
    // A plain number or one with a leading plus is used, and zero is allowed. A minus sign, a
    // unit, a space, a missing number or one too large to hold gives the default of 20 seconds.
    for (const Delay& d : std::vector<Delay>{{"+5", 5}, {"0", 0}, {"7", 7}, {"-5", 20}, {"5s", 20}, {" 5", 20},
                                             {"", 20}, {"+", 20}, {"99999999999999999999999", 20}}) {
        EXPECT_EQ(subtitle_retry_delay_of(d.value), d.seconds) << d.value;
    }
    // A null pointer is treated like text that is no number.
    EXPECT_EQ(subtitle_retry_delay_of(nullptr), 20u);
}

// The wait returns true when its time has run out and false when it was cancelled. A wait of zero
// seconds ends at once.
TEST(VideoJobSubtitles, ACancelEndsTheWaitSoon) {
    SharedStatus status;
    EXPECT_TRUE(wait_unless_cancelled(0, status));
    // The thread uses status by reference, so status is declared first and outlives it; a jthread
    // joins when it is destroyed. The state is set under the mutex because the waiting side reads
    // it at the same time.
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard lock(status.mutex);
        status.status.state = VideoCancelled{};
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_unless_cancelled(60, status));
    // 30 seconds is far more than the cancel needs but half of the full wait, so a slow machine
    // passes and a wait that ignores the cancel does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// yt-dlp prints paths as Python does, in single or double quotes with backslashes escaped, so the
// path must be unescaped: a\'b becomes a'b. Without both quotes no path is taken.
TEST(VideoJobTexts, LongPathsInYtDlpErrors) {
    const std::string long_path = "/v/" + std::string(300, 'a') + ".mp4";
    struct Case {
        std::string text;
        std::optional<std::string> path;
    };
    // Error numbers 36, 63 and 206 mean a name that is too long on Linux, macOS and Windows, and
    // count whatever the length. Error 2 counts only when the path is long itself: the short one
    // is ignored, the one with 307 characters is returned. With two errors in a text, the path
    // after the fitting one is taken, here /v/x and not /v/short.
    for (const Case& c : std::vector<Case>{
             {"ERROR: [Errno 36] File name too long: '/v/a\\'b.mp4'", "/v/a'b.mp4"},
             {"ERROR: [WinError 206] x: \"C:\\\\v\\\\a.mp4\"", "C:\\v\\a.mp4"},
             {"ERROR: [Errno 2] No such file or directory: '/v/short.mp4'", std::nullopt},
             {"ERROR: [Errno 2] No such file or directory: '" + long_path + "'", long_path},
             {"ERROR: [Errno 36] File name too long: /v/unquoted", std::nullopt},
             {"ERROR: [Errno 36] File name too long: '/v/open", std::nullopt},
             {"ERROR: [Errno 22] bad: '/v/short' [Errno 63] long: '/v/x'", "/v/x"},
             {"ERROR: nothing about paths", std::nullopt},
         }) {
        EXPECT_EQ(long_path_in_error(c.text), c.path) << c.text;
    }
}

// The driver passed to start_video_job runs beside the test and waits for release. The first
// snapshot is therefore taken while the job surely still runs.
TEST(VideoJobHandle, TheFirstSnapshotAndACrash) {
    testing::TempFolder folder;
    ToolSettings settings{.network = {}, .cookie_browser = std::string("firefox:work"), .vimeo_domain = ""};
    // Shared between the test and the driver, so it is atomic. The driver holds it by reference,
    // and it must stay alive as long as the driver runs.
    std::atomic<bool> release{false};
    auto job = start_video_job(plain_request(folder.path()), settings, [&](VideoJobRecord&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // An exception in the driver must not end the program. The job turns it into VideoFailed
        // with a fixed text, and the words "driver fault" do not appear in the state.
        throw std::runtime_error("driver fault");
    });
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus first = job->snapshot();
    EXPECT_TRUE(std::holds_alternative<VideoRunning>(first.state));
    EXPECT_EQ(first.downloaded, 0u);
    EXPECT_EQ(first.total, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<MergeInactive>(first.merge_progress));
    ASSERT_EQ(first.log.size(), 1u);
    // The log names the browser only; the part after the colon in firefox:work is left out.
    EXPECT_EQ(first.log[0].text, "Cookies read from firefox on this computer (Options \u2192 Sites Logins)");
    release = true;
    // The end comes on another thread, so the state is polled. The deadline turns a job that never
    // ends into a failed check and not a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::holds_alternative<VideoRunning>(job->snapshot().state) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(job->snapshot().state, VideoState(VideoFailed{std::string(internal_error_text)}));
    // A cancel after the end still turns the state into Cancelled.
    job->cancel();
    // A finished job still takes a cancel, which replaces the failure in its state.
    EXPECT_TRUE(job->snapshot().cancelled());
}

TEST(VideoJobHandle, ACrashAfterACancelKeepsCancelled) {
    testing::TempFolder folder;
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    // The driver is held back until the cancel has been made, which fixes the order: first the
    // cancel, then the crash.
    auto job = start_video_job(plain_request(folder.path()), {}, [&](VideoJobRecord&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = true;
        throw std::runtime_error("driver fault");
    });
    ASSERT_TRUE(job);
    job->cancel();
    release = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // ended is set just before the throw, so the job may not have dealt with the exception yet.
    // The pause gives it time to do so; a snapshot taken at once could show Cancelled merely
    // because the crash had not been recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(job->snapshot().cancelled());
}

TEST(VideoJobRuns, TheFirstQrvjLineIsRead) {
    // Lines without the QRVJ mark are skipped and a carriage return at the end does no harm. The
    // second marked line is ignored.
    EXPECT_EQ(read_resolution_output("noise\nQRVJ {\"a\":1}\r\nQRVJ {\"a\":2}\n").value(), nlohmann::json({{"a", 1}}));
    // The third text has a broken first QRVJ line and a good second one, and still fails: the
    // reader does not go on to a later line. JSON without the mark does not count either.
    for (const char* none : {"", "QRVJ\n", "QRVJ not json\nQRVJ {\"a\":2}\n", "{\"a\":1}\n"}) {
        const auto read = read_resolution_output(none);
        ASSERT_FALSE(read) << none;
        // All these inputs give the same error text, so a caller cannot tell empty output from
        // broken JSON by it.
        EXPECT_EQ(read.error(), "yt-dlp gave no choice of formats");
    }
}

}  // namespace
}  // namespace harvel::tools
