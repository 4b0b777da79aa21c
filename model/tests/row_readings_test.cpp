// What is read out of rows and changed in them: a row's page, the files a job wrote, the small optional readings, and
// when a transfer counts as finishing.

#include "model/rows/row_operations.h"
#include "model/rows/row_readings.h"

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

// The address must parse, since value() throws otherwise. The id, destination and category are
// fillers that these tests do not look at.
Item row_for(std::string_view address) {
    return Item::create(7, engine::Url::parse(address).value(), "/dl/f", Category{});
}

TEST(RowReadings, APageComesFromTheJobThePageTheRequestOrTheReferer) {
    struct Case {
        const char* name;
        std::function<void(Item&)> shape;
        std::optional<std::string> page;
    };
    // A video or gallery job answers with the row's own address, even when a page is set.
    // Otherwise the page comes first, then the referer of the original request, then the one
    // stored in the row. A page that is set but empty still ends the search, and the answer is no
    // page at all.
    const Case cases[] = {
        {"video job", [](Item& r) { r.video.emplace(); r.page = "https://p.test/"; }, "https://v.test/watch"},
        {"gallery job", [](Item& r) { r.gallery.emplace(); }, "https://v.test/watch"},
        {"page first", [](Item& r) { r.page = "https://p.test/"; r.referer = "https://r.test/"; }, "https://p.test/"},
        {"request's referer", [](Item& r) { r.origin.edit().referer = "https://o.test/"; r.referer = "https://r.test/"; },
         "https://o.test/"},
        {"stored referer", [](Item& r) { r.referer = "https://r.test/"; }, "https://r.test/"},
        {"an empty page hides the referer", [](Item& r) { r.page = ""; r.referer = "https://r.test/"; }, {}},
        {"nothing", [](Item&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case, so that no field set by one shape reaches the next.
        Item row = row_for("https://v.test/watch");
        c.shape(row);
        EXPECT_EQ(page_address(row), c.page);
    }
}

TEST(RowOperations, WrittenFilesAreAddedOnceComparedByComponents) {
    Item row = row_for("https://a.test/f");
    // The doubled slash makes a different string but an equal path, since std::filesystem::path
    // compares component by component; the second spelling of a.mp4 is therefore dropped within a
    // single call.
    const std::vector<std::filesystem::path> first{"/dl/a.mp4", "/dl//a.mp4", "/dl/b.srt"};
    add_written_files(row, first);
    // Here b.srt repeats a file from the earlier call, so new files are also checked against those
    // the row already holds, and only c.mp4 is added, at the end.
    const std::vector<std::filesystem::path> second{"/dl/b.srt", "/dl/c.mp4"};
    add_written_files(row, second);
    EXPECT_EQ(row.written_files,
              (std::vector<std::filesystem::path>{"/dl/a.mp4", "/dl/b.srt", "/dl/c.mp4"}));

    Item empty = row_for("https://a.test/f");
    add_written_files(empty, {});
    EXPECT_EQ(empty.written_files, std::vector<std::filesystem::path>{});
}

TEST(RowOperations, ATransferFinishesInItsLastPhasesOrOnceEveryByteIsIn) {
    using engine::DownloadStatus;
    using engine::SavedSegment;
    struct Case {
        const char* name;
        DownloadStatus status;
        std::optional<std::uint64_t> size;
        std::uint64_t downloaded;
        std::vector<SavedSegment> parts;
        bool finishing;
    };
    // Verifying, Merging and Finishing count whatever the bytes say: joining does so at 10 of 100.
    // Downloading counts only when the size is known and not zero, all of it is in, and no part is
    // still running. A part is done once its second number reaches its third, so {50, 90, 100}
    // holds the transfer back even at 100 of 100 bytes. Starting and Complete do not count, full
    // byte count or not.
    const Case cases[] = {
        {"checking", DownloadStatus::Verifying, {}, 0, {}, true},
        {"joining", DownloadStatus::Merging, 100, 10, {}, true},
        {"finishing", DownloadStatus::Finishing, {}, 0, {}, true},
        {"all in, no parts", DownloadStatus::Downloading, 100, 100, {}, true},
        {"all in, parts done", DownloadStatus::Downloading, 100, 100, {{0, 50, 50}, {50, 100, 100}}, true},
        {"all in, one part running", DownloadStatus::Downloading, 100, 100, {{0, 50, 50}, {50, 90, 100}}, false},
        {"bytes missing", DownloadStatus::Downloading, 100, 99, {}, false},
        {"size unknown", DownloadStatus::Downloading, {}, 100, {}, false},
        {"size zero", DownloadStatus::Downloading, 0, 0, {}, false},
        {"complete", DownloadStatus::Complete, 100, 100, {}, false},
        {"starting", DownloadStatus::Starting, 100, 100, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DownloadSnapshot snapshot;
        snapshot.status = c.status;
        snapshot.size = c.size;
        snapshot.downloaded = c.downloaded;
        snapshot.segments = c.parts;
        EXPECT_EQ(transfer_is_finishing(snapshot), c.finishing);
    }
}

}  // namespace
}  // namespace harvel::model
