// What the video dialog takes in at a frame's start and when its buttons
// are on: the look-up's failure as advice, its video as choices, an
// install's failure, and the reasons "Download Now" stays off.
#include "app/media/video/video_background.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/media/texts/ytdlp_messages.h"

namespace harvel::app::media {
namespace {

// One format with a codec for picture and one for sound, so the video has something to offer
// without joining two files.
tools::VideoDetails one_file_video() {
    tools::VideoDetails video;
    video.title = "Clip";
    tools::VideoFormat format;
    format.format_id = "0";
    format.ext = "mp4";
    format.height = 360;
    format.vcodec = "avc1";
    format.acodec = "mp4a.40.2";
    video.formats = {format};
    return video;
}

// A dialog in the middle of a look-up: the address shown is the one looked up, and the slot exists
// but holds no result. A test fills the slot to end the look-up, or resets it to have none
// running.
VideoDialog waiting_dialog() {
    VideoDialog dialog = VideoDialog::blank("/videos");
    dialog.tools = ToolsCache{};
    dialog.address = "https://example.com/talk";
    dialog.looked_up = dialog.address;
    dialog.lookup = LookupSlot::make_empty();
    return dialog;
}

// Made from an empty handle: the tests call take_background themselves, so they need no window to
// be woken.
const WakeFunction no_wake{std::shared_ptr<WakeHandle>()};

TEST(VideoBackground, ALookUpsFailureIsAdviceAndItsVideoBecomesChoices) {
    VideoDialog failed = waiting_dialog();
    // The first call meets an unfilled slot and must leave it in place; only the call after fill()
    // may take the result and drop the slot.
    take_background(failed, no_wake);
    EXPECT_TRUE(failed.lookup) << "an empty slot is still running";
    const std::string refusal = "ERROR: Unsupported URL: https://example.com/talk";
    failed.lookup->fill(LookupFailed{refusal});
    take_background(failed, no_wake);
    EXPECT_FALSE(failed.lookup);
    // The expected text comes from the same function, with no cookies and default facts, so the
    // test holds the dialog to passing the advice on and not to its wording.
    EXPECT_EQ(failed.error, explain_ytdlp_error(refusal, false, std::nullopt));

    VideoDialog found = waiting_dialog();
    found.lookup->fill(FoundVideo{one_file_video(), std::nullopt});
    take_background(found, no_wake);
    ASSERT_TRUE(found.found);
    EXPECT_FALSE(found.found->choices.empty());
    EXPECT_FALSE(download_blocked(found));
}

TEST(VideoBackground, AnInstallsFailureIsTheMessageAndTheToolsAreFoundAgain) {
    VideoDialog dialog = waiting_dialog();
    // The look-up is taken away first, which leaves the install's slot as the only result to take
    // in.
    dialog.lookup.reset();
    dialog.install = VideoTool::ffmpeg;
    dialog.install_slot = InstallSlot::make_empty();
    // A string in the slot is the reason for the failure; the message puts the tool's name before
    // it, and `install` goes back to none.
    dialog.install_slot->fill(std::string("no space left"));
    take_background(dialog, no_wake);
    EXPECT_EQ(dialog.install, VideoTool::none);
    EXPECT_EQ(dialog.error, "ffmpeg could not be installed: no space left");
    EXPECT_TRUE(dialog.tools_search) << "the tools are looked for again";
}

// `blocked` has three kinds of answer: none when the button is on, a text when it is off for a
// reason worth telling, and an empty string when it is off with nothing to say.
TEST(VideoBackground, DownloadNowWaitsForALookUpOfTheAddressShown) {
    VideoDialog ready = waiting_dialog();
    // The slot has to go before the result is applied, or the dialog would still count as looking
    // up and each case would start out blocked.
    ready.lookup.reset();
    ready.apply_lookup(one_file_video());
    struct Case {
        std::string name;
        std::function<void(VideoDialog&)> change;
        std::optional<std::string> blocked;
    };
    const std::vector<Case> cases = {
        {"as looked up", [](VideoDialog&) {}, std::nullopt},
        {"spaces around", [](VideoDialog& d) { d.address = " " + d.address + " "; }, std::nullopt},
        {"edited", [](VideoDialog& d) { d.address += "/other"; }, "Look up the new address first"},
        {"no name", [](VideoDialog& d) { d.file_name = "  "; }, ""},
        {"looking up", [](VideoDialog& d) { d.lookup = LookupSlot::make_empty(); }, ""},
        {"installing", [](VideoDialog& d) { d.install = VideoTool::ytdlp; }, ""},
        {"nothing found", [](VideoDialog& d) { d.found.reset(); }, ""},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so one case's edit can't block the next.
        VideoDialog dialog = ready;
        c.change(dialog);
        EXPECT_EQ(download_blocked(dialog), c.blocked) << c.name;
    }
}

// Spaces around the address are allowed, but the scheme must be written out and be http or https;
// the last case has a good address and lacks only the program.
TEST(VideoBackground, ALookUpNeedsAnHttpAddressAndYtDlp) {
    struct Case {
        std::string address;
        bool ytdlp;
        bool can;
    };
    const std::vector<Case> cases = {
        {" https://example.com/talk ", true, true},
        {"http://example.com/talk", true, true},
        {"example.com/talk", true, false},
        {"ftp://example.com/talk", true, false},
        {"https://example.com/talk", false, false},
    };
    for (const Case& c : cases) {
        VideoDialog dialog = VideoDialog::blank("/videos");
        dialog.tools = ToolsCache{};
        // `tools` is set in both kinds of case. Without yt-dlp the answer is therefore no because
        // the program is missing, not because the tools are still unknown.
        if (c.ytdlp) {
            dialog.tools->folder = "/tools";
            dialog.tools->ytdlp = tools::Installed{"1", "/usr/bin/yt-dlp"};
        }
        dialog.address = c.address;
        EXPECT_EQ(can_look_up(dialog), c.can) << c.address;
    }
}

}  // namespace
}  // namespace harvel::app::media
