// Which streams of a master the program fetches itself for a selector: the
// dialog's own selectors, yt-dlp's best-of words with height filters, and
// what is left to yt-dlp.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/video/hls_selection.h"

namespace harvel::tools {
namespace {

hls::HlsStream stream(std::optional<std::uint32_t> height, bool audio, const std::string& id) {
    hls::HlsStream one;
    one.format_id = id;
    one.url = *engine::parse_whatwg_url("http://127.0.0.1/hls/" + id + ".m3u8");
    one.height = height;
    one.width = height ? std::optional<std::uint32_t>(*height * 16 / 9) : std::nullopt;
    one.vcodec = height ? std::optional<std::string>("avc1.64001f") : std::optional<std::string>("none");
    one.acodec = audio ? std::optional<std::string>("mp4a.40.2") : std::optional<std::string>("none");
    return one;
}

using Picked = std::optional<std::vector<std::size_t>>;

TEST(HlsSelection, SelectorsNameTheStreamsInTheirOrder) {
    // Worst first, as the reader's order gives them.
    const std::vector<hls::HlsStream> apart{stream(std::nullopt, true, "audio"), stream(360, false, "360"),
                                            stream(720, false, "720"), stream(1080, false, "1080")};
    const std::vector<std::string> apart_ids{"audio", "360", "720", "1080"};
    const std::vector<hls::HlsStream> whole{stream(360, true, "360"), stream(720, true, "720")};
    const std::vector<std::string> whole_ids{"360", "720"};
    struct Case {
        const char* selector;
        bool sound_apart;
        Picked picked;
    };
    const std::vector<Case> cases{
        {"bv*+ba", true, std::vector<std::size_t>{3, 0}},
        {"b", true, std::vector<std::size_t>{3, 0}},  // no stream has both: picture and sound
        {"b[height<=720]", true, std::vector<std::size_t>{2, 0}},
        {"720+audio/bv*[height=720]+ba/b[height=720]", true, std::vector<std::size_t>{2, 0}},
        {"nope+audio/bv*[height=360]+ba", true, std::vector<std::size_t>{1, 0}},
        {"bv*[height=480]+ba", true, std::nullopt},
        {"ba", true, std::vector<std::size_t>{0}},
        {"audio/ba", true, std::vector<std::size_t>{0}},
        {"mp3:192", true, std::nullopt},  // a conversion is yt-dlp's
        {"bv*[fps>30]+ba", true, std::nullopt},  // a filter this reading does not know
        {"", true, std::nullopt},
        {"b", false, std::vector<std::size_t>{1}},
        {"b[height<720]", false, std::vector<std::size_t>{0}},
        {"360/b", false, std::vector<std::size_t>{0}},
        {"bv*+ba", false, std::nullopt},  // no sound alone
        {"bv*+ba/b", false, std::vector<std::size_t>{1}},
        {"bv*+bv*", false, std::vector<std::size_t>{1}},
    };
    for (const Case& c : cases) {
        const auto& streams = c.sound_apart ? apart : whole;
        const auto& ids = c.sound_apart ? apart_ids : whole_ids;
        EXPECT_EQ(select_hls_streams(streams, ids, c.selector), c.picked) << c.selector;
    }
}

}  // namespace
}  // namespace harvel::tools
