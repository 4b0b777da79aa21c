// What a video job does with the file yt-dlp produced or a failed merge
// left: the container check on ffmpeg-made streams, the folder check, the
// subtitles beside it and the list of left files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/video_pages.h"
#include "tools/videojob/finished_file.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Builds a string from byte values. Each int is cast on its own, so values over 127 need no
// narrowing in the braces, and a zero byte is kept where a C string literal would end.
std::string bytes_of(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values) text += static_cast<char>(v);
    return text;
}

// An ID3v2 header of a tag with `size` bytes after it (a footer with `footer`).
std::string id3(std::size_t size, bool footer = false) {
    // The size is written as four groups of seven bits, highest first: 100 becomes 0, 0, 0, 100,
    // and 200 would become 0, 0, 1, 72. It leaves out the ten header bytes and the ten footer
    // bytes, so id3(20, true) is 40 bytes long. A reader that skipped only header and size would
    // land in the footer.
    return "ID3" + bytes_of({4, 0, footer ? 0x10 : 0, static_cast<int>((size >> 21) & 0x7F),
                             static_cast<int>((size >> 14) & 0x7F), static_cast<int>((size >> 7) & 0x7F),
                             static_cast<int>(size & 0x7F)}) +
           std::string(size + (footer ? 10 : 0), 'x');
}

// Each row gives the first bytes of a file and the ending they call for. No value stands both for
// bytes that are not recognised and for a real mp4, so the caller keeps the name in either case.
TEST(VideoJobContainer, TheHeadSaysWhatTheFileIs) {
    const std::string adts = bytes_of({0xFF, 0xF1, 0x50, 0x80, 0x02, 0x1F, 0xFC});
    std::string ts(400, 'x');
    // Transport stream packets are 188 bytes long and start with 0x47. The third mark sits at
    // index 376, so 377 bytes are needed to see it, and the row cut to 376 bytes just misses it.
    ts[0] = ts[188] = ts[376] = 0x47;
    struct Case {
        const char* name;
        std::string head;
        std::optional<std::string> ext;
    };
    for (const Case& c : std::vector<Case>{
             {"ADTS", adts + std::string(100, 'a'), "aac"},
             {"ADTS after a tag", id3(20) + adts + std::string(10, 'a'), "aac"},
             {"ADTS after a tag with a footer", id3(20, true) + adts + std::string(10, 'a'), "aac"},
             {"ADTS after two tags", id3(5) + id3(7) + adts + std::string(10, 'a'), "aac"},
             {"ADTS in seven bytes", adts, "aac"},
             {"six bytes of ADTS", adts.substr(0, 6), std::nullopt},
             {"ADTS in under ten bytes", adts + "a", "aac"},
             {"a tag larger than the head", id3(100) .substr(0, 40), std::nullopt},
             {"a transport stream", ts, "ts"},
             {"a transport stream behind a tag", id3(12) + ts, std::nullopt},
             {"one byte short of three packets", ts.substr(0, 376), std::nullopt},
             {"mp4", std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(500, 'a'), std::nullopt},
         }) {
        EXPECT_EQ(container_extension(c.head), c.ext) << c.name;
    }
}

TEST(VideoJobContainer, StreamsSavedAsMp4AreRenamedToAFreeName) {
    testing::TempFolder folder;
    const std::string root = folder.path().string();
    const std::string src = "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=160x120:rate=15:duration=1 "
                            "-f lavfi -i sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac -shortest ";
    // clip.mp4 is a transport stream under the wrong name, while ok.mp4 is a real mp4. again.mp4
    // is copied beforehand because the first fix moves clip.mp4 away.
    test::run_shell("cd '" + root + "' && " + src + "-f mpegts clip.mp4 && cp clip.mp4 again.mp4 && " + src +
                    "ok.mp4 && ffmpeg -nostdin -loglevel error -f lavfi -i sine=duration=1 -c:a aac -f adts raw.aac");
    EXPECT_EQ(fix_container(folder.path() / "clip.mp4"), folder.path() / "clip.ts");
    EXPECT_FALSE(fs::exists(folder.path() / "clip.mp4"));
    // Puts a second stream under the old name while clip.ts is still there. The fix must then pick
    // "clip (2).ts" and not overwrite the first result.
    fs::rename(folder.path() / "again.mp4", folder.path() / "clip.mp4");
    EXPECT_EQ(fix_container(folder.path() / "clip.mp4"), folder.path() / "clip (2).ts");
    EXPECT_EQ(fix_container(folder.path() / "ok.mp4"), folder.path() / "ok.mp4");
    // An .m4a holding a tag and ADTS sound.
    const std::string sound = testing::read_file(folder.path() / "raw.aac");
    // The tag takes 74 bytes, ten of header and 64 of content, and the sound starts right behind
    // it.
    folder.write("song.m4a", id3(64) + sound);
    EXPECT_EQ(fix_container(folder.path() / "song.m4a"), folder.path() / "song.aac");
    // ffprobe goes by the content, so this shows that the renamed file still holds the stream it
    // was made with.
    const auto probed = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of",
                                                 "csv=p=0", (folder.path() / "clip (2).ts").string()});
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->output, "mpegts\n");
    // Only .mp4 and .m4a are looked at.
    folder.write("other.mkv", sound);
    EXPECT_EQ(fix_container(folder.path() / "other.mkv"), folder.path() / "other.mkv");
}

// Links are resolved before the folder is compared, so the place of the real file decides, not
// that of its name.
TEST(VideoJobFinish, TheFileMustLieInItsFolder) {
    testing::TempFolder folder;
    testing::TempFolder elsewhere;
    const fs::path inside = folder.write("clip.mp4", "a");
    const fs::path outside = elsewhere.write("clip.mp4", "b");
    // The link lies in the folder but its target does not, so it must be refused below.
    fs::create_symlink(outside, folder.path() / "link.mp4");
    EXPECT_EQ(inside_folder(inside, folder.path()), fs::canonical(inside));
    EXPECT_EQ(inside_folder(folder.path() / "." / "clip.mp4", folder.path()), fs::canonical(inside));
    EXPECT_FALSE(inside_folder(outside, folder.path()));
    EXPECT_FALSE(inside_folder(folder.path() / "link.mp4", folder.path()));
    // A missing file gives an empty result and no exception.
    EXPECT_FALSE(inside_folder(folder.path() / "missing.mp4", folder.path()));
    // The folder does not count as lying inside itself.
    EXPECT_FALSE(inside_folder(folder.path(), folder.path()));
}

// The names mix parts of several formats with near misses: another stem, a stem in other case, and
// clip.f137.txt, whose ending is no media type.
TEST(VideoJobFinish, SidecarsAndLeftFiles) {
    testing::TempFolder folder;
    const fs::path clip = folder.write("clip.mp4", "v");
    for (const char* name : {"clip.en.vtt", "clip.de.srt", "clip.f137.mp4", "clip.f140.m4a", "clip.F140.M4A",
                             "Clip.f137.mp4", "clip.f251.webm", "clip.f137.mp4.part", "clip.f137.txt", "other.en.vtt"}) {
        folder.write(name, "x");
    }
    // This folder and the link below carry names that would fit a format's part, so only their
    // file type keeps them off the list.
    fs::create_directory(folder.path() / "clip.f140.mp4");
    fs::create_symlink(clip, folder.path() / "clip.f137.mkv");
    // The list is sorted by path: de comes before en although it was written second.
    EXPECT_EQ(subtitle_sidecars(clip), (std::vector<fs::path>{folder.path() / "clip.de.srt",
                                                              folder.path() / "clip.en.vtt"}));
    const ArgumentList download{"-f", "137+140", "-o", (folder.path() / "clip.%(ext)s").string()};
    // The folder and stem come from the -o value. The ids are 137 and 140, yet clip.f251.webm is
    // listed as well.
    const auto left = merge_leftovers(download, choice_format_ids("137+140 1920x1080"));
    std::vector<std::string> names;
    for (const auto& path : left) names.push_back(path.filename().string());
    // Every format's part is the job's; folders and links never are.
    EXPECT_EQ(names, (std::vector<std::string>{"clip.F140.M4A", "clip.f137.mp4", "clip.f137.mp4.part",
                                               "clip.f140.m4a", "clip.f251.webm"}));
    // The order is by byte value, which puts clip.F140.M4A before the names with a small f.
    EXPECT_TRUE(std::ranges::is_sorted(left));
    EXPECT_EQ(choice_format_ids(std::nullopt), std::vector<std::string>{});
    EXPECT_EQ(choice_format_ids("18 640x360"), std::vector<std::string>{"18"});
    // Without an -o value there is no folder to look in, so the list is empty.
    EXPECT_TRUE(merge_leftovers({"-f", "b"}, {"137"}).empty());
}

}  // namespace
}  // namespace harvel::tools
