// The video dialog's state and what its end hands over, without a window:
// the download made from the choices, the folder that follows sound and
// picture, the clipboard's address, and the application core's handling
// of the end (the chapters setting, the remembered folder, the rows).
#include "app/media/video/video_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/media/texts/video_names.h"
#include "app/media/video/video_openings.h"
#include "app/media/video/video_outcome.h"
#include "app/tests/app_rig.h"
#include "engine/naming/sanitize.h"
#include "i18n/text_pieces.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_records.h"
#include "model/categories/category_tables.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {
namespace {

namespace fs = std::filesystem;

// The codecs follow the two flags: a missing picture or sound is given the codec "none", as yt-dlp
// writes it, and not left unset. The size is marked as exact.
tools::VideoFormat format_of(std::string id, std::string ext, std::optional<std::uint32_t> height, bool picture,
                             bool sound, std::uint64_t size) {
    tools::VideoFormat format;
    format.format_id = std::move(id);
    format.ext = std::move(ext);
    format.height = height;
    format.has_video = picture;
    format.has_audio = sound;
    format.vcodec = picture ? std::optional<std::string>("avc1") : std::optional<std::string>("none");
    format.acodec = sound ? std::optional<std::string>("mp4a.40.2") : std::optional<std::string>("none");
    format.size = size;
    format.size_is_estimate = false;
    return format;
}

// A talk with a picture-and-sound file and its sound alone, with or
// without subtitles.
tools::VideoDetails sample_talk(bool with_subtitles) {
    tools::VideoDetails video;
    video.title = "A talk: on naming";
    video.duration = 600;
    // The sound file has no height and no picture, the other has both kinds of stream. Tests that
    // switch between sound and picture need one of each.
    video.formats = {format_of("140", "m4a", std::nullopt, false, true, 9'000'000),
                     format_of("18", "mp4", 360, true, true, 60'000'000)};
    if (with_subtitles) video.subtitles = {{"de", "German"}, {"ar", "Arabic"}};
    return video;
}

// Sets up what a finished look-up leaves behind. `looked_up` must equal `address`, or the dialog
// would ask for a new look-up, and the sound folder is in place before the choices arrive. Passing
// none for `music` gives a dialog with no folder for sound.
VideoDialog looked_up_dialog(const tools::VideoDetails& video, std::string_view video_folder = "/videos",
                             std::optional<fs::path> music = fs::path("/music")) {
    VideoDialog dialog = VideoDialog::blank(video_folder);
    dialog.with_audio_folder(music);
    dialog.tools = ToolsCache{};
    dialog.address = "https://example.com/talk";
    dialog.looked_up = dialog.address;
    dialog.apply_lookup(video);
    return dialog;
}

// The first choice that is sound alone, or the first that isn't. When there is none the
// expectation fails but the test runs on, and the index returned is the number of choices, one
// past the last.
std::size_t index_where(const VideoDialog& dialog, bool audio) {
    const auto& choices = dialog.found->choices;
    const auto at = std::find_if(choices.begin(), choices.end(), [audio](const tools::QualityChoice& choice) {
        return tools::selector_is_audio(choice.selector, choice.ext) == audio;
    });
    EXPECT_NE(at, choices.end());
    return static_cast<std::size_t>(at - choices.begin());
}

// Setting the index alone changes nothing else; choice_changed() must follow it for the folder to
// move with the new choice.
void choose(VideoDialog& dialog, std::size_t index) {
    dialog.choice = index;
    dialog.choice_changed();
}

TEST(VideoDownloadOfDialog, AChoicePastTheEndDownloadsTheLastOne) {
    VideoDialog dialog = looked_up_dialog(sample_talk(false));
    // A reference into the dialog's own choices: `found` must stay as it is until the last
    // comparison below.
    const auto& last = dialog.found->choices.back();
    // The name is made for the last quality, so its extension agrees with the choice the download
    // is expected to fall back on.
    dialog.file_name = suggested_file_name(dialog.found->video.title, last);
    // Three past the end rather than just one. The index is expected to be held to the last
    // choice, not refused.
    dialog.choice = dialog.found->choices.size() + 3;
    const auto download = video_download(dialog, "/videos");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->selector, last.selector);
    EXPECT_EQ(download->size_hint, last.size);
    EXPECT_EQ(download->page.text(), "https://example.com/talk");
}

// The typed name is compared after trimming and sanitising: spaces around the suggested name don't
// make it the user's own, while "Mine.mp4" does.
TEST(VideoDownloadOfDialog, NamedOnlyWhenTheTypedNameSanitisesToAnotherName) {
    VideoDialog dialog = looked_up_dialog(sample_talk(false));
    const std::string suggested = dialog.file_name;
    struct Case {
        std::string typed;
        bool named;
    };
    // The third name has a slash where the title has a colon. Whether both end up as the same file
    // name is the sanitiser's affair, so the expected value is worked out with it and not written
    // down.
    const std::vector<Case> cases = {
        {suggested, false},
        {"  " + suggested + "  ", false},
        {"A talk/ on naming.mp4", engine::sanitize_file_name("A talk/ on naming.mp4") !=
                                      engine::sanitize_file_name(suggested)},
        {"Mine.mp4", true},
    };
    for (const Case& c : cases) {
        dialog.file_name = c.typed;
        const auto download = video_download(dialog, "/videos");
        ASSERT_TRUE(download) << c.typed;
        EXPECT_EQ(download->named, c.named) << c.typed;
        // The target is built from the trimmed and sanitised name whether or not `named` is set.
        EXPECT_EQ(download->target, fs::path("/videos") / engine::sanitize_file_name(
                                                              std::string(i18n::trim_unicode_space(c.typed))));
    }
}

TEST(VideoDownloadOfDialog, SubtitlesAreRememberedOnlyWhenTheVideoHasLanguages) {
    // With no languages nothing is handed over to remember, so a video without subtitles can't
    // replace an earlier choice of languages.
    VideoDialog without = looked_up_dialog(sample_talk(false));
    EXPECT_FALSE(video_download(without, "/videos")->remembered_subs);

    VideoDialog with = looked_up_dialog(sample_talk(true));
    // The picture choice is picked by hand, so that the test doesn't depend on which quality the
    // dialog starts with.
    choose(with, index_where(with, false));
    // With the sample's two languages this is 3: the languages take rows 2 and 3, after the two
    // rows that stand for no single language.
    with.subtitle = with.languages.size() + 1;  // the last language, past the "all" row
    const auto download = video_download(with, "/videos");
    ASSERT_TRUE(download->remembered_subs);
    // Compared with the dialog's own last language and not with "de" or "ar", which leaves the
    // order of the list open.
    EXPECT_EQ(download->remembered_subs->langs, (std::vector<std::string>{with.languages.back().code}));
    EXPECT_EQ(download->subs.langs, download->remembered_subs->langs);
}

// When the declared address can be used, the download goes to that file with the page as referrer,
// and the request's cookies and origin are left out. When it can't, the page itself is downloaded
// with the request's own referrer, cookies and origin. The user agent goes along in both cases.
TEST(VideoDownloadOfDialog, ADeclaredVideoIsFetchedWithThePageAsReferrerAndNoCookies) {
    VideoDialog dialog = looked_up_dialog(sample_talk(false));
    // Ties the request to this page. Without it the request's headers would not belong to the
    // address, and the second case could not expect cookies.
    dialog.request_address = dialog.address;
    dialog.request.referer = "https://example.com/";
    dialog.request.origin = "https://example.com";
    dialog.request.cookies = "session=1";
    dialog.request.user_agent = "Agent/1";
    struct Case {
        std::string declared;
        std::string address;
        std::optional<std::string> referer;
        bool cookies;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example.com/talk.mp4", "https://cdn.example.com/talk.mp4", "https://example.com/talk", false},
        {"not an address", "https://example.com/talk", "https://example.com/", true},
    };
    for (const Case& c : cases) {
        dialog.declared_video = tools::DeclaredVideo{c.declared, "https://example.com/talk", std::nullopt};
        const auto download = video_download(dialog, "/videos");
        EXPECT_EQ(download->page.text(), c.address);
        EXPECT_EQ(download->request.referer, c.referer);
        // Cookies and origin share one expected flag because they are kept or dropped together.
        EXPECT_EQ(download->request.cookies.has_value(), c.cookies);
        EXPECT_EQ(download->request.origin.has_value(), c.cookies);
        EXPECT_EQ(download->request.user_agent, "Agent/1");
    }
    // The declared video is still the unusable one from the last case, so this download is of the
    // page too, and the changed address alone accounts for the missing cookies.
    dialog.address = "https://example.com/other";  // no longer the page the request came with
    EXPECT_FALSE(video_download(dialog, "/videos")->request.cookies);
}

// The folder moves only while it is still the one the dialog put there: /videos, /music and back
// again. Once the user has typed another, choosing sound leaves it alone.
TEST(VideoDialogFolder, AnUnchangedFolderFollowsSoundAndPictureAndATypedOneStays) {
    VideoDialog dialog = looked_up_dialog(sample_talk(false));
    // Both indexes are looked up once and serve the second dialog below as well, since it is made
    // from the same video.
    const std::size_t audio = index_where(dialog, true);
    const std::size_t picture = index_where(dialog, false);
    choose(dialog, picture);
    EXPECT_EQ(dialog.folder, "/videos");
    choose(dialog, audio);
    EXPECT_EQ(dialog.folder, "/music");
    EXPECT_EQ(dialog_category(dialog).kind, model::CategoryKind::Music);
    choose(dialog, picture);
    EXPECT_EQ(dialog.folder, "/videos");
    // The trailing slash must survive too: the folder is compared as the user wrote it, not as a
    // tidied path.
    dialog.folder = "/videos/kept/";
    choose(dialog, audio);
    EXPECT_EQ(dialog.folder, "/videos/kept/");

    // With no folder for sound even the sound choice is filed under Video, so that category and
    // folder agree.
    VideoDialog no_music = looked_up_dialog(sample_talk(false), "/videos", std::nullopt);
    choose(no_music, audio);
    EXPECT_EQ(no_music.folder, "/videos");
    EXPECT_EQ(dialog_category(no_music).kind, model::CategoryKind::Video);
}

// The copied text must be one whole http or https address once the space around it is cut; a blank
// inside it rules it out. An address already in the box is kept, however good the copied one is.
TEST(VideoDialogClipboard, OnlyATrimmedHttpAddressFillsAnEmptyBox) {
    struct Case {
        std::optional<std::string> copied;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"  https://example.com/talk \n", "", "https://example.com/talk"},
        {"http://example.com/a b", "", ""},
        {"ftp://example.com/talk", "", ""},
        {"just some words", "", ""},
        {std::nullopt, "", ""},
        {"https://example.com/talk", "https://typed.example/", "https://typed.example/"},
    };
    for (const Case& c : cases) {
        VideoDialog dialog = VideoDialog::blank("/videos");
        // Stands for a clipboard request still waiting for its answer. Any answer ends the wait,
        // also one with no text or one that isn't used, so the ticket is gone in every case.
        dialog.clipboard_ticket = 1;
        dialog.address = c.before;
        dialog.take_clipboard_text(c.copied);
        EXPECT_EQ(dialog.address, c.after) << c.copied.value_or("(none)");
        EXPECT_FALSE(dialog.clipboard_ticket);
    }
}

// The cookies belong to the page they came with: spaces around the same address keep them, another
// address on the same host loses them. As the address is given, no clipboard request is made.
TEST(VideoDialogOpening, APageFromOutsideIsLookedUpWithItsRequestOnlyForThatPage) {
    ipc::IpcRequest request;
    request.cookies = "session=1";
    VideoDialog dialog = VideoDialog::for_page("/videos", "https://example.com/watch", request);
    EXPECT_TRUE(dialog.look_up_pending);
    EXPECT_FALSE(dialog.clipboard_ticket);
    EXPECT_EQ(dialog.lookup_request().cookies, "session=1");
    dialog.address = " https://example.com/watch ";
    EXPECT_EQ(dialog.lookup_request().cookies, "session=1");
    dialog.address = "https://example.com/another";
    EXPECT_FALSE(dialog.lookup_request().cookies);
}

class VideoDialogEnds : public test::AppRig {
protected:
    void TearDown() override {
        // These edits are set through a free function and not on the App, so they would outlive
        // the test that made them and leave Music deleted for the next one.
        model::set_builtin_edits({});
        test::AppRig::TearDown();
    }
    // Worked out afresh from the settings at each call, so a folder remembered in the meantime
    // shows in the next answer.
    static fs::path folder_of(const App& app, model::CategoryKind kind) {
        return model::category_folder(model::Category{kind}, app.downloads_folder, app.settings.category_dirs);
    }
    // The App's own dialog, looked up with `video` as if yt-dlp had found it.
    static VideoDialog& opened(App& app, const tools::VideoDetails& video) {
        // The reference returned points into `app.video_dialog`, and is good only until the dialog
        // is closed or replaced.
        app.video_dialog = new_video_dialog(app, "https://example.com/talk", {});
        VideoDialog& dialog = *app.video_dialog;
        dialog.tools = ToolsCache{};
        dialog.looked_up = dialog.address;
        // The look-up asked for on opening is called off, because its result is applied by hand on
        // the next line.
        dialog.look_up_pending = false;
        dialog.apply_lookup(video);
        return dialog;
    }
};

TEST_F(VideoDialogEnds, SoundAloneRemembersMusicsFolderOnlyAndTheRowGoesThere) {
    auto app = make_app();
    app->settings.change_folder_on_last = true;
    // Read before the dialog ends, to show afterwards that remembering the folder for sound left
    // the one for video alone.
    const fs::path video_before = folder_of(*app, model::CategoryKind::Video);
    VideoDialog& dialog = opened(*app, sample_talk(false));
    choose(dialog, index_where(dialog, true));
    dialog.folder = (folder.path() / "songs").string();
    fs::create_directories(dialog.folder);
    // Closing destroys the dialog that `dialog` refers to, so the checks below look only at the
    // app and at paths of their own.
    finish_video_dialog(*app, download_outcome(dialog));

    EXPECT_FALSE(app->video_dialog);
    EXPECT_EQ(folder_of(*app, model::CategoryKind::Music), folder.path() / "songs");
    EXPECT_EQ(folder_of(*app, model::CategoryKind::Video), video_before);
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_EQ(app->items[0].dest.parent_path(), folder.path() / "songs");
    EXPECT_EQ(app->items[0].category.kind, model::CategoryKind::Music);
}

TEST_F(VideoDialogEnds, TheChaptersBoxIsStoredWhenItChangedAlsoForAPlaylist) {
    // The playlist takes its own way through the end of the dialog, so the setting is checked for
    // a single video and for a list, each with a new app.
    for (const bool playlist : {false, true}) {
        auto app = make_app();
        app->settings.video_chapters = true;
        // Cleared here so that a true value at the end comes from what the dialog did, not from
        // the setting up.
        app->list_changed = false;
        VideoDialog& dialog = opened(*app, sample_talk(false));
        // The setting is on and the box is off: this difference is what has to be stored.
        dialog.embed_chapters = false;
        dialog.folder = folder.path().string();
        if (playlist) {
            dialog.playlist = PlaylistDialog::example(std::nullopt);
            // Entries have to be chosen for the list to have something to download; the last check
            // wants at least one row added.
            dialog.playlist->select_all();
        }
        finish_video_dialog(*app, download_outcome(dialog));
        EXPECT_FALSE(app->settings.video_chapters) << playlist;
        EXPECT_TRUE(app->list_changed) << playlist;
        EXPECT_FALSE(app->items.empty()) << playlist;
    }
}

TEST_F(VideoDialogEnds, WithMusicDeletedTheFolderNeverSwitches) {
    model::BuiltinEdit music;
    music.category = {model::CategoryKind::Music};
    music.deleted = true;
    auto app = make_app();
    // Must come before the dialog is opened, since the folder for sound is settled by the time
    // opened() returns.
    model::set_builtin_edits(std::vector<model::BuiltinEdit>{music});
    VideoDialog& dialog = opened(*app, sample_talk(false));
    EXPECT_FALSE(dialog.audio_folder);
    // Kept as the dialog gave it, because the video folder depends on the app's settings; the
    // choice of sound must leave it unchanged.
    const std::string video_folder = dialog.folder;
    choose(dialog, index_where(dialog, true));
    EXPECT_EQ(dialog.folder, video_folder);
    EXPECT_EQ(dialog_category(dialog).kind, model::CategoryKind::Video);
}

// Opening by hand gives way to a dialog already there and keeps what was typed in it, while a page
// sent from outside takes its place. Of the two ends tried here, only CloseDialog removes the
// dialog.
TEST_F(VideoDialogEnds, TheUserOpensOneDialogAndAPageReplacesIt) {
    auto app = make_app();
    EXPECT_TRUE(open_video_dialog(*app));
    app->video_dialog->address = "typed";
    EXPECT_FALSE(open_video_dialog(*app));
    EXPECT_EQ(app->video_dialog->address, "typed");
    open_video_page(*app, "https://example.com/watch", {});
    EXPECT_EQ(app->video_dialog->address, "https://example.com/watch");
    EXPECT_TRUE(app->video_dialog->look_up_pending);
    finish_video_dialog(*app, KeepDialog{});
    EXPECT_TRUE(app->video_dialog);
    finish_video_dialog(*app, CloseDialog{});
    EXPECT_FALSE(app->video_dialog);
}

}  // namespace
}  // namespace harvel::app::media
