// What a finished or running video job leaves on its row without running
// one: the subtitle notes of its results, the address File Properties
// shows while it runs, and its size read "about" until the job measured it.

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app/core/row_texts.h"
#include "app/core/video_transfer.h"
#include "app/dialogs/properties_state.h"
#include "engine/tests/rig/download.h"

namespace harvel::app::test {
namespace {

// Each case hands subtitle_notes a single result and expects the exact list of notes. The result's
// last field picks the wording: true gives the "second try" note, false the "couldn't be
// downloaded" one. The ftp page yields an empty list even though its result is the same as the
// first case's.
TEST(VideoNotes, OneNotePerSubtitleResultWithTheSiteWithoutWww) {
    struct Case {
        const char* page;
        tools::SubtitleResult result;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"https://www.www.clips.example/v",
         {"en", "English", std::nullopt, true},
         {"Subtitles in English came on a second try: they're beside the video, not in it."}},
        {"https://www.clips.example/v",
         {"de", "Deutsch", std::nullopt, false},
         {"Subtitles in Deutsch couldn't be downloaded: clips.example refused (too many "
          "requests)."}},
        {"http://clips.example/v",
         {"fr", "", "no such track", false},
         {"Subtitles in fr couldn't be downloaded: no such track"}},
        {"ftp://clips.example/v", {"en", "English", std::nullopt, true}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(subtitle_notes(engine::test::url_of(c.page), {c.result}), c.notes) << c.page;
    }
}

// A video row whose job ran and showed `live` as its address.
model::Item running_video(const std::string& page, const std::optional<std::string>& live) {
    model::Item row = model::Item::create(1, engine::test::url_of(page), "/dl/clip.mp4", {});
    row.video = model::VideoSpec{"b", {}, {}, false};
    // Without a live address the row keeps its video spec but gets no run, which is how the
    // stopped cases below are made.
    if (!live) return row;
    tools::VideoJob job(std::make_shared<tools::SharedStatus>(),
                        std::make_shared<tools::ChildSlot>(),
                        std::make_shared<tools::StreamControl>(std::nullopt));
    // The transfer holds its own clone, since the row itself is changed by this same call.
    attach_run(row, std::make_shared<VideoTransfer>(VideoTransfer{std::move(job), row.clone()}),
               {});
    engine::DownloadSnapshot snapshot;
    snapshot.url = engine::test::url_of(*live);
    // The snapshot is written straight into the run, with no job publishing it. The dereference
    // relies on attach_run having given the row its run first.
    row_run(row)->live = snapshot;
    return row;
}

TEST(VideoNotes, PropertiesFollowTheAddressTheJobFetches) {
    const std::string page = "https://clips.example/watch";
    const std::string media = "https://media.clips.example/v.mp4";
    struct Case {
        const char* name;
        std::optional<std::string> live;
        std::optional<std::string> noted;
        bool showing_other;
        std::string box;
        bool shows_other;
    };
    // A live address wins while the row has a run; without one the noted file_url is used, then
    // the page. The flag ends true just when the box shows something other than the page. The last
    // case starts with a foreign address and the flag set, so both must be put back.
    const Case cases[] = {
        {"running, the media's address", media, std::nullopt, false, media, true},
        {"running, still on the page", page, std::nullopt, false, page, false},
        {"stopped, its noted media address", std::nullopt, media, true, media, true},
        {"stopped, nothing noted: the page again", std::nullopt, std::nullopt, true, page, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Item row = running_video(page, c.live);
        if (c.noted) row.file_url = engine::test::url_of(*c.noted);
        PropertiesState state;
        state.address = c.showing_other ? "https://elsewhere.example/" : page;
        state.shows_other_address = c.showing_other;
        follow_video_address(state, row);
        EXPECT_EQ(state.address, c.box);
        EXPECT_EQ(state.shows_other_address, c.shows_other);
    }
}

// The look-up's figure (a master's bit rates times its length) is the
// row's size until the job names a total: "about" until then, and while
// the total it names is a guess too.
TEST(VideoNotes, TheLookUpsSizeReadsAboutUntilTheJobMeasuresIt) {
    model::Item row = model::Item::create(1, engine::test::url_of("https://clips.example/master.m3u8"),
                                          "/dl/clip.mp4", {});
    row.video = model::VideoSpec{"b", {}, {}, false};
    // 33554432 bytes, which must read as "32.00 MB": the texts count in units of 1024.
    row.size = 32 * 1024 * 1024;
    // The test keeps its own pointer to the status it gives the job, so the totals written below
    // are the ones the job holds.
    auto status = std::make_shared<tools::SharedStatus>();
    tools::VideoJob job(status, std::make_shared<tools::ChildSlot>(),
                        std::make_shared<tools::StreamControl>(std::nullopt));
    auto video = std::make_shared<VideoTransfer>(VideoTransfer{std::move(job), row.clone()});
    attach_run(row, video, {});
    EXPECT_EQ(row_texts(row, row_live(row), false).size, "about 32.00 MB") << "before the first snapshot";
    struct Case {
        std::optional<std::uint64_t> total;
        bool estimated;
        std::string size;
    };
    // The cases share one row and one run, so their order matters. With no total the row's own
    // size still shows; the last two name the same total and differ in the estimated flag alone,
    // so that flag decides the "about".
    const Case cases[] = {
        {std::nullopt, false, "about 32.00 MB"},
        {32 * 1024 * 1024, true, "about 32.00 MB"},
        {32 * 1024 * 1024, false, "32.00 MB"},
    };
    for (const Case& c : cases) {
        {
            // The inner block releases the lock before video_live_state is called.
            std::lock_guard lock(status->mutex);
            status->status.total = c.total;
            status->status.total_estimated = c.estimated;
        }
        (void)video_live_state(*video);
        EXPECT_EQ(row_texts(row, row_live(row), false).size, c.size) << c.total.value_or(0) << " " << c.estimated;
    }
}

}  // namespace
}  // namespace harvel::app::test
