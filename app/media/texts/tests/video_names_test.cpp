// What a looked-up video is called: its offered file name, and the
// browser's title where yt-dlp named a plain file only after itself, with
// a video or sound extension cut off but a document's kept.

#include "app/media/texts/video_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harvel::app::media {
namespace {

TEST(VideoNames, TheBrowsersTitleStandsForAFileName) {
    tools::VideoDetails video;
    video.title = "clip";
    const std::string address = "https://files.example/media/clip.mp4?token=1";
    struct Case {
        std::optional<std::string> sent;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"Holiday.MP4", "Holiday"}, {"  Our holiday  .webm ", "Our holiday"},
        {"Song.ogg", "Song"},       {"notes.pdf", "notes.pdf"},
        {".mp4", ".mp4"},           {"Holiday.", "Holiday."},
        {"   ", std::nullopt},      {std::nullopt, std::nullopt},
    };
    for (const Case& item : cases) {
        ipc::IpcRequest request;
        request.video_title = item.sent;
        EXPECT_EQ(title_from_request(request, video, address), item.title)
            << item.sent.value_or("(none)");
    }
    // yt-dlp's own title, not the file's name: kept.
    ipc::IpcRequest request;
    request.video_title = "Holiday.mp4";
    video.title = "A real title";
    EXPECT_EQ(title_from_request(request, video, address), std::nullopt);
    video.title = "clip";
    EXPECT_EQ(title_from_request(request, video, "not an address"), std::nullopt);
}

TEST(VideoNames, TheOfferedFileName) {
    tools::QualityChoice choice;
    choice.ext = "mkv";
    EXPECT_EQ(suggested_file_name("Night: part 1/2", choice), "Night_ part 1_2.mkv");
    EXPECT_EQ(suggested_file_name("   ", choice), "download.mkv");
}

}  // namespace
}  // namespace harvel::app::media
