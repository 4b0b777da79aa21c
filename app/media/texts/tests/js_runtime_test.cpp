// The JavaScript-runtime advice: a stand-in yt-dlp that warns as yt-dlp
// does, looked up as the video dialog looks a page up, once as a yt-dlp
// that takes a runtime (this computer's node is then handed to it) and
// once as one too old for that (no runtime then); and the advice itself
// in Persian with the guide's English topic.

#include "tools/proc/js_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/media/lookup/page_lookup.h"
#include "app/media/texts/js_runtime_notice.h"
#include "engine/async/runtime.h"
#include "i18n/ui_locale.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::app::media {
namespace {

const std::string info =
    R"({"title":"t","formats":[{"format_id":"a","ext":"mp4","url":"https://a.example/a.mp4"}]})";

// A yt-dlp of `version` that warns `warning` and then prints the video.
std::filesystem::path stand_in(const std::filesystem::path& file, const std::string& version,
                               const std::string& warning) {
    return tools::test::script(file, "case \"$*\" in *--version*) echo " + version +
                                         "; exit 0;; esac\necho '" + warning + "' >&2\necho '" +
                                         info + "'");
}

TEST(JsRuntimeAdvice, TheLookUpMarksTheVideo) {
    const testing::TempFolder folder;
    engine::Runtime runtime{1};
    struct Case {
        const char* version;  // 2025.12.01 takes a runtime, 2023.03.04 does not
        const char* warning;
        bool marked;
    };
    const Case cases[] = {
        {"2025.12.01", "WARNING: [youtube] No Supported JavaScript Runtime could be found", true},
        {"2023.03.04", "WARNING: [youtube] No supported JavaScript runtime could be found", true},
        {"2025.12.01",
         "WARNING: [youtube] abc: Signature solving failed: some formats may be missing", false},
        {"2023.03.04",
         "WARNING: [youtube] abc: Signature solving failed: some formats may be missing", true},
        {"2023.03.04", "WARNING: [youtube] abc: falling back", false},
    };
    int n = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.version) + " " + item.warning);
        const auto ytdlp =
            stand_in(folder.path() / std::to_string(++n) / "yt-dlp", item.version, item.warning);
        ASSERT_EQ(tools::has_js_runtime(ytdlp), std::string_view(item.version) == "2025.12.01")
            << "this computer needs node on PATH";
        const LookupOutcome outcome =
            run_dialog_lookup(ytdlp, "https://a.example/watch", {}, runtime);
        const auto* found = std::get_if<FoundVideo>(&outcome);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->video.js_runtime_trouble, item.marked);
        EXPECT_EQ(js_runtime_notice(found->video).has_value(), item.marked);
    }
}

TEST(JsRuntimeAdvice, TheNoticeInPersian) {
    tools::VideoDetails video;
    video.js_runtime_trouble = true;
    i18n::set_ui_language("fa");
    const auto notice = js_runtime_notice(video);
    i18n::set_ui_language("en");
    const auto english = js_runtime_notice(video);
    ASSERT_TRUE(notice && english);
    EXPECT_EQ(english->text,
              "YouTube needs a JavaScript runtime to list its video qualities: install Node.js or "
              "Deno, then look it "
              "up again");
    EXPECT_EQ(english->link, "How to install one");
    EXPECT_NE(notice->text, english->text);
    EXPECT_NE(notice->text.find("JavaScript"), std::string::npos) << notice->text;
    EXPECT_NE(notice->link, english->link);
    // The shipped page ("video.html") when the guides are built beside the
    // program, else the online one ("video.md").
    EXPECT_TRUE(notice->url.find("video.md#javascript-runtime") != std::string::npos ||
                notice->url.find("video.html#javascript-runtime") != std::string::npos)
        << notice->url;
}

}  // namespace
}  // namespace harvel::app::media
