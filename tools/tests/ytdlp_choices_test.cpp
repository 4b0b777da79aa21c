// The choices made from real yt-dlp answers, handed back to the same
// yt-dlp: every selector must be one it accepts, and it must take the
// format the choice was sized by. Media made by ffmpeg, served by nginx on
// loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/video/choices.h"
#include "tools/video/info_records.h"
#include "tools/video/selectors.h"
#include "tools/tests/video_pages.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

using test::run_shell;

// Runs the installed yt-dlp against local pages and checks our choices with its own answers.
// look_up() fetches the JSON for a page, parse_video_info() and video_choices() turn it into
// selectors, and resolved() asks yt-dlp which formats a selector takes from that same saved JSON.
// The pages and the server are made once and shared by the tests. This prefix keeps user settings
// and cached data out of the runs, and its trailing space lets options be appended directly.
const char* const ytdlp = "yt-dlp --no-config --no-cache-dir ";

// pages_ owns the folder and the server; media_ and server_ only point into it and are valid
// between set-up and tear-down. check_round_trip() rewrites info.json in the shared folder, so the
// pages have to be checked one after another.
class YtDlpChoices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pages_ = test::serve_video_pages();
        ASSERT_TRUE(pages_);
        media_ = &pages_->media;
        server_ = pages_->server.get();
        std::string items;
        // The three items lead to the same clip; the query and guid make them separate entries.
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            items += "<item><title>Item " + n + "</title><link>" + server_->http_url("/clip.mp4?item=" + n) +
                     "</link><enclosure url=\"" + server_->http_url("/clip.mp4?item=" + n) +
                     "\" type=\"video/mp4\" length=\"1\"/><guid>item-" + n + "</guid></item>";
        }
        // Written after the server starts because the links need its address.
        media_->write("feed.xml", "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed</title>"
                                  "<link>" + server_->http_url("/") + "</link>" + items + "</channel></rss>");
    }
    static void TearDownTestSuite() {
        // Members are destroyed in reverse order, so the server goes before the folder it serves.
        delete pages_;
    }

    // yt-dlp's answer for a page, with its messages left out.
    static std::string look_up(const std::string& path) {
        // Dropping the standard error keeps warnings out of the JSON that is parsed later.
        return run_shell(std::string(ytdlp) + "-J --no-playlist '" + server_->http_url(path) + "' 2>/dev/null");
    }

    // The format ids yt-dlp takes for `selector` from a saved answer.
    static std::string resolved(const fs::path& info, const std::string& selector) {
        // Loading the saved answer means the ids are those the choices were made from. The quotes
        // keep the shell from expanding the brackets and stars in a selector. A refused selector
        // makes yt-dlp exit with an error, which run_shell() reports.
        std::string out = run_shell(std::string(ytdlp) + "--load-info-json '" + info.string() + "' -f '" + selector +
                                    "' --simulate -O '%(format_id)s' 2>/dev/null");
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Every offered selector is accepted and lands where the choice says.
    static void check_round_trip(const std::string& path, std::size_t& offered) {
        const std::string answer = look_up(path);
        const auto kind = read_raw_kind(answer);
        ASSERT_TRUE(kind) << path << ": " << kind.error().what;
        EXPECT_NE(kind->type, "playlist");
        auto video = parse_video_info(answer);
        ASSERT_TRUE(video) << path << ": " << video.error().what;
        // When the size is missing it is taken from the file on disk. relative_path() drops the
        // leading slash, since joining an absolute path would replace the media folder altogether.
        if (video->needs_size()) video->set_size(fs::file_size(media_->path() / fs::path(path).relative_path()));
        const fs::path info = media_->write("info.json", answer);
        for (const bool ffmpeg : {true, false}) {
            // Several conversions share "ba/b", so each selector is resolved once per ffmpeg
            // setting, while offered still counts every choice.
            std::set<std::string> asked;
            for (const auto& choice : video_choices(*video, ffmpeg)) {
                ++offered;
                // The conversions are asked of yt-dlp as "ba/b" before ffmpeg converts.
                const std::string selector = parse_audio_choice(choice.selector) ? "ba/b" : choice.selector;
                if (!asked.insert(selector).second) continue;
                const std::string chosen = resolved(info, selector);
                SCOPED_TRACE(path + " [" + tools::choice_label(choice) + "] " + selector + " -> " + chosen);
                ASSERT_FALSE(chosen.empty());
                // Such a selector names no format id, only a filter such as a height, so its
                // result is checked by its properties.
                const bool fallback_only = selector.starts_with("bv*[") || selector.starts_with("b[");
                // These ask for the best sound and name no id, so being accepted with a result is
                // all that can be compared.
                if (selector == "ba/b" || selector == "ba") continue;
                if (!fallback_only) {
                    // The exact part (a format, a merged pair, a sound) is what yt-dlp takes.
                    EXPECT_EQ(chosen, selector.substr(0, selector.find('/')));
                    continue;
                }
                ASSERT_TRUE(choice.height);
                std::string_view rest = chosen;
                // Takes the ids of a merged pair one by one. For "v+a" the first pass reads "v"
                // and drops two characters, the second reads "a"; the min() keeps the last step
                // from running past the end.
                while (!rest.empty()) {
                    const std::string one(rest.substr(0, rest.find('+')));
                    rest.remove_prefix(std::min(rest.size(), one.size() + 1));
                    const auto f = std::ranges::find(video->formats, one, &VideoFormat::format_id);
                    ASSERT_NE(f, video->formats.end()) << one;
                    // Sound formats have no picture height to compare.
                    if (f->has_video) {
                        EXPECT_EQ(f->height, choice.height);
                    }
                }
            }
        }
    }

    static inline test::ServedPages* pages_ = nullptr;
    static inline testing::TempFolder* media_ = nullptr;
    static inline testing::NginxServer* server_ = nullptr;
};

TEST_F(YtDlpChoices, EverySelectorIsAcceptedAndTakesItsFormat) {
    std::size_t offered = 0;
    for (const char* page : {"/clip.mp4", "/page.html", "/clip.webm", "/hls/master.m3u8", "/dash/manifest.mpd"}) {
        check_round_trip(page, offered);
    }
    // Guards against passing with nothing checked, as the loops accept an empty list of choices.
    EXPECT_GT(offered, 20u);
}

TEST_F(YtDlpChoices, DashNeedsFfmpegForItsPicture) {
    const auto video = parse_video_info(look_up("/dash/manifest.mpd"));
    ASSERT_TRUE(video) << video.error().what;
    EXPECT_TRUE(best_needs_merge(*video));
    const auto merged = video_choices(*video, true);
    ASSERT_FALSE(merged.empty());
    EXPECT_TRUE(tools::choice_label(merged[0]).starts_with("720p \u00b7 H.264")) << tools::choice_label(merged[0]);
    const auto& v = video->formats;
    // In this manifest picture and sound are separate, so the format without sound is the picture
    // and the other way round.
    const auto picture = std::ranges::find_if(v, [](const VideoFormat& f) { return !f.has_audio; });
    const auto sound = std::ranges::find_if(v, [](const VideoFormat& f) { return !f.has_video; });
    ASSERT_NE(picture, v.end());
    ASSERT_NE(sound, v.end());
    // The exact pair comes first, then any picture of the same height with the best sound, then a
    // single file of that height.
    EXPECT_EQ(merged[0].selector, picture->format_id + "+" + sound->format_id + "/bv*[height=720]+ba/b[height=720]");
    const auto alone = video_choices(*video, false);
    // The picture can't be joined to its sound without ffmpeg, so only the sound is offered.
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(tools::choice_label(alone[0]), "Audio only original M4A");
}

TEST_F(YtDlpChoices, PageSubtitlesAreOffered) {
    const auto video = parse_video_info(look_up("/page.html"));
    ASSERT_TRUE(video) << video.error().what;
    std::vector<std::string> codes;
    for (const auto& language : subtitle_languages(*video, "en")) codes.push_back(language.code);
    // Sorted because the test asks which languages are offered, not in what order.
    std::ranges::sort(codes);
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "en"}));
}

TEST_F(YtDlpChoices, FlatPlaylistLinesRead) {
    const std::string lines =
        run_shell(std::string(ytdlp) + "-j --flat-playlist '" + server_->http_url("/feed.xml") + "' 2>/dev/null");
    std::istringstream in(lines);
    std::size_t read = 0;
    // -j prints one JSON object per line, so each line is parsed on its own.
    for (std::string line; std::getline(in, line);) {
        const auto entry = read_raw_entry(line);
        ASSERT_TRUE(entry) << line << ": " << entry.error().what;
        EXPECT_TRUE(entry->url);
        ++read;
    }
    // Matches the three feed items, and fails if yt-dlp printed nothing and the loop never ran.
    EXPECT_EQ(read, 3u);
}

}  // namespace
}  // namespace harvel::tools
